/*
 * Plays a clip through one voice of the current audio device, at once or after a delay that Update
 * checks; the methods share state_, and a voice is touched only while its device is still the
 * current one.
 */
#include "orvane/engine/AudioSource.h"

#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Time.h"

namespace Orvane {

void AudioSource::Play() {
    // Ends the earlier voice or pending start even when there is no clip to play.
    Stop();
    if (!clip) {
        Log::Warning("AudioSource", "Play on " + Name() + " without a clip");
        return;
    }
    State& s = *state_;
    s.device = &AudioDevice::Current();
    s.voice = s.device->Play(*clip, loop, volume);
    s.voiceVolume = volume;
}

void AudioSource::PlayDelayed(float seconds) {
    if (seconds <= 0) return Play();
    Stop();
    state_->delayed = true;
    state_->startAt = Time::TimeSinceStart() + seconds;
}

void AudioSource::Stop() {
    State& s = *state_;
    s.delayed = false;
    // A voice of a device that is no longer the engine's is gone with it.
    if (s.voice >= 0 && s.device == &AudioDevice::Current()) s.device->Stop(s.voice);
    s.voice = -1;
    s.device = nullptr;
}

bool AudioSource::IsPlaying() const {
    const State& s = *state_;
    // A start still waiting for its time counts as playing.
    if (s.delayed) return true;
    return s.voice >= 0 && s.device == &AudioDevice::Current() && s.device->IsPlaying(s.voice);
}

void AudioSource::Update() {
    State& s = *state_;
    if (s.delayed && Time::TimeSinceStart() >= s.startAt) {
        // Play clears delayed through Stop, so the start happens once.
        Play();
        return;
    }
    if (s.delayed) Engine::RequestWakeUp(s.startAt);
    if (s.voice >= 0 && volume != s.voiceVolume && s.device == &AudioDevice::Current()) {
        s.device->SetVolume(s.voice, volume);
        s.voiceVolume = volume;
    }
}

}  // namespace Orvane
