#pragma once
// Plays sound effects and music by id, each play on a fresh child object with its own audio
// source. The music and effects switches gate every play and are kept in the save file.

#include <string>
#include <vector>

#include "orvane/core/SaveManager.h"
#include "orvane/core/SingletonComponent.h"
#include "orvane/engine/AudioSource.h"

namespace Orvane {

class SoundManager : public SingletonComponent<SoundManager>, public ISaveable {
    ORVANE_COMPONENT(SoundManager)
public:
    enum class SoundType { SoundEffect = 0, Music = 1 };

    struct SoundInfo {
        std::string id;
        AudioClipPtr audioClip;
        SoundType type = SoundType::SoundEffect;
        bool playAndLoopOnStart = false;
        float clipVolume = 1;
    };

    struct PlayingSound {
        SoundInfo soundInfo;
        Ref<AudioSource> audioSource;  // empty once its object is destroyed
    };

    std::vector<SoundInfo> soundInfos;

    bool IsMusicOn() const { return state_->isMusicOn; }
    bool IsSoundEffectsOn() const { return state_->isSoundEffectsOn; }

    void Play(const std::string& id);
    void Play(const std::string& id, bool loop, float playDelay);
    void Stop(const std::string& id);
    void Stop(SoundType type);
    void SetSoundTypeOnOff(SoundType type, bool isOn);

    std::string SaveId() const override { return "sound_manager"; }
    WriteMap Save() override;
    bool LoadSave();

    const std::vector<PlayingSound>& PlayingAudioSources() const { return state_->playingAudioSources; }
    const std::vector<PlayingSound>& LoopingAudioSources() const { return state_->loopingAudioSources; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    template <class Pred>
    void StopWhere(Pred pred);

    struct State {
        std::vector<PlayingSound> playingAudioSources;
        std::vector<PlayingSound> loopingAudioSources;
        bool isMusicOn = true;
        bool isSoundEffectsOn = true;
    };
    NotCopied<State> state_;
};

// Plays a sound when the button on the same object is clicked.
class ButtonSound : public Component {
    ORVANE_COMPONENT(ButtonSound)
public:
    std::string soundId;

    void PlaySound();

protected:
    void Awake() override;
};

}  // namespace Orvane
