#pragma once
// A component that plays one clip on the engine's audio device.

#include "orvane/engine/Audio.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

class AudioSource : public Component {
    ORVANE_COMPONENT(AudioSource)
public:
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;  // 0..1; changes reach a playing voice on the next Update

    // Starts the clip from the beginning (a sound already playing or waiting on this source stops).
    void Play();
    // Starts it once this many seconds have passed on the engine clock; counts as playing meanwhile.
    void PlayDelayed(float seconds);
    void Stop();
    bool IsPlaying() const;

protected:
    void Update() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    // A copy plays nothing.
    struct State {
        AudioDevice* device = nullptr;  // the device the voice plays on
        int voice = -1;
        float voiceVolume = 1;
        bool delayed = false;
        double startAt = 0;
    };
    NotCopied<State> state_;
};

}  // namespace Orvane
