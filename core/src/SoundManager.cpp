#include "orvane/core/SoundManager.h"

#include "orvane/engine/Log.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

void SoundManager::Awake() {
    SingletonComponent<SoundManager>::Awake();
    if (!IsInstance()) return;
    // The save manager wakes first; Instance() finds it (or says that there is none).
    if (SaveManager* save = SaveManager::Instance()) save->Register(*this);
    playingAudioSources_.clear();
    loopingAudioSources_.clear();
    LoadSave();
}

bool SoundManager::LoadSave() {
    std::optional<JsonNode> saved;
    if (SaveManager::Exists()) saved = SaveManager::Instance()->LoadSave(*this);
    if (saved) {
        isMusicOn_ = (*saved)["is_music_on"].AsBool();
        isSoundEffectsOn_ = (*saved)["is_sound_effects_on"].AsBool();
        return true;
    }
    isMusicOn_ = true;
    isSoundEffectsOn_ = true;
    return false;
}

WriteMap SoundManager::Save() {
    return WriteMap{{"is_music_on", isMusicOn_}, {"is_sound_effects_on", isSoundEffectsOn_}};
}

void SoundManager::Start() {
    for (std::size_t i = 0; i < soundInfos.size(); ++i)
        if (soundInfos[i].playAndLoopOnStart) Play(soundInfos[i].id, true, 0);
}

void SoundManager::Play(const std::string& id) { Play(id, false, 0); }

void SoundManager::Play(const std::string& id, bool loop, float playDelay) {
    const SoundInfo* info = nullptr;
    for (const SoundInfo& s : soundInfos)
        if (s.id == id) {
            info = &s;
            break;
        }
    if (!info) {
        Log::Error("SoundManager", "There is no Sound Info with the given id: " + id);
        return;
    }
    if ((info->type == SoundType::SoundEffect && !isSoundEffectsOn_) || (info->type == SoundType::Music && !isMusicOn_))
        return;
    Object& o = GetObject().GetScene().CreateObject("sound_" + id, &GetObject());
    AudioSource& source = o.AddComponent<AudioSource>();
    source.clip = info->audioClip;
    source.loop = loop;
    source.volume = info->clipVolume;
    if (playDelay > 0)
        source.PlayDelayed(playDelay);
    else
        source.Play();
    (loop ? loopingAudioSources_ : playingAudioSources_).push_back({*info, &source});
}

void SoundManager::Update() {
    for (std::size_t i = 0; i < playingAudioSources_.size();) {
        AudioSource* s = playingAudioSources_[i].audioSource;
        if (!s->IsPlaying()) {
            s->GetObject().Destroy();
            playingAudioSources_.erase(playingAudioSources_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

template <class Pred>
void SoundManager::StopWhere(Pred pred) {
    for (auto* list : {&playingAudioSources_, &loopingAudioSources_}) {
        for (std::size_t i = 0; i < list->size();) {
            PlayingSound& p = (*list)[i];
            if (pred(p.soundInfo)) {
                p.audioSource->Stop();
                p.audioSource->GetObject().Destroy();
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
}

void SoundManager::Stop(const std::string& id) {
    StopWhere([&](const SoundInfo& s) { return s.id == id; });
}

void SoundManager::Stop(SoundType type) {
    StopWhere([&](const SoundInfo& s) { return s.type == type; });
}

void SoundManager::SetSoundTypeOnOff(SoundType type, bool isOn) {
    bool& flag = type == SoundType::Music ? isMusicOn_ : isSoundEffectsOn_;
    if (flag == isOn) return;
    flag = isOn;
    if (!isOn) {
        Stop(type);
        return;
    }
    for (std::size_t i = 0; i < soundInfos.size(); ++i)
        if (soundInfos[i].type == type && soundInfos[i].playAndLoopOnStart) Play(soundInfos[i].id, true, 0);
}

// ---------------------------------------------------------------- button sound

void ButtonSound::Awake() {
    if (auto* button = GetObject().GetComponent<Button>()) button->onClick.Add([this] { PlaySound(); });
}

void ButtonSound::PlaySound() {
    if (SoundManager::Exists()) SoundManager::Instance()->Play(soundId);
}

}  // namespace Orvane
