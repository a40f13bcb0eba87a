#include "orvane/engine/AudioSource.h"

#include "orvane/engine/Log.h"
#include "orvane/engine/Time.h"

namespace Orvane {

void AudioSource::Play() {
    Stop();
    if (!clip) {
        Log::Warning("AudioSource", "Play on " + Name() + " without a clip");
        return;
    }
    device_ = &AudioDevice::Current();
    voice_ = device_->Play(*clip, loop, volume);
    voiceVolume_ = volume;
}

void AudioSource::PlayDelayed(float seconds) {
    if (seconds <= 0) return Play();
    Stop();
    delayed_ = true;
    startAt_ = Time::TimeSinceStart() + seconds;
}

void AudioSource::Stop() {
    delayed_ = false;
    // A voice of a device that is no longer the engine's is gone with it.
    if (voice_ >= 0 && device_ == &AudioDevice::Current()) device_->Stop(voice_);
    voice_ = -1;
    device_ = nullptr;
}

bool AudioSource::IsPlaying() const {
    if (delayed_) return true;
    return voice_ >= 0 && device_ == &AudioDevice::Current() && device_->IsPlaying(voice_);
}

void AudioSource::Update() {
    if (delayed_ && Time::TimeSinceStart() >= startAt_) {
        Play();
        return;
    }
    if (voice_ >= 0 && volume != voiceVolume_ && device_ == &AudioDevice::Current()) {
        device_->SetVolume(voice_, volume);
        voiceVolume_ = volume;
    }
}

}  // namespace Orvane
