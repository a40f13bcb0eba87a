/*
 * Plays sounds by id, each playback on its own object with an AudioSource, and saves whether music
 * and sound effects are on. Awake loads those two switches before Start begins the looping sounds,
 * because Play drops a sound whose type is off. One-shots and loops sit in separate lists: Update
 * clears away finished one-shots, while loops stay until a Stop call or a switch turned off
 * removes them.
 */
#include "orvane/core/SoundManager.h"

#include "orvane/engine/Log.h"
#include "orvane/engine/Ui.h"

namespace Orvane {

void SoundManager::Awake() {
    SingletonComponent<SoundManager>::Awake();
    // A duplicate that did not become the instance stops here, so it neither registers for saving
    // nor loads the switches.
    if (!IsInstance()) return;
    // The save manager wakes first; Instance() finds it (or says that there is none).
    if (SaveManager* save = SaveManager::Instance()) save->Register(*this);
    state_->playingAudioSources.clear();
    state_->loopingAudioSources.clear();
    LoadSave();
}

// Returns whether saved data was found; without it both switches default to on. The keys must
// match those written by Save().
bool SoundManager::LoadSave() {
    std::optional<JsonNode> saved;
    if (SaveManager::Exists()) saved = SaveManager::Instance()->LoadSave(*this);
    if (saved) {
        state_->isMusicOn = (*saved)["is_music_on"].AsBool();
        state_->isSoundEffectsOn = (*saved)["is_sound_effects_on"].AsBool();
        return true;
    }
    state_->isMusicOn = true;
    state_->isSoundEffectsOn = true;
    return false;
}

WriteMap SoundManager::Save() {
    return WriteMap{{"is_music_on", state_->isMusicOn}, {"is_sound_effects_on", state_->isSoundEffectsOn}};
}

void SoundManager::Start() {
    for (std::size_t i = 0; i < soundInfos.size(); ++i)
        if (soundInfos[i].playAndLoopOnStart) Play(soundInfos[i].id, true, 0);
}

void SoundManager::Play(const std::string& id) { Play(id, false, 0); }

// If ids repeat, the first entry wins. A sound whose type is off is dropped, not queued for later.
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
    if ((info->type == SoundType::SoundEffect && !state_->isSoundEffectsOn) ||
        (info->type == SoundType::Music && !state_->isMusicOn))
        return;
    // A new object for each call lets the same id sound several times at once.
    Object& o = GetObject().GetScene().CreateObject("sound_" + id, &GetObject());
    AudioSource& source = o.AddComponent<AudioSource>();
    source.clip = info->audioClip;
    source.loop = loop;
    source.volume = info->clipVolume;
    if (playDelay > 0)
        source.PlayDelayed(playDelay);
    else
        source.Play();
    (loop ? state_->loopingAudioSources : state_->playingAudioSources).push_back({*info, &source});
}

void SoundManager::Update() {
    auto& playing = state_->playingAudioSources;
    for (std::size_t i = 0; i < playing.size();) {
        // A source whose object went another way is only forgotten.
        AudioSource* s = playing[i].audioSource.Get();
        if (!s || !s->IsPlaying()) {
            if (s) s->GetObject().Destroy();
            // Erasing moves the next entry into slot i, so i advances only when nothing is
            // removed. With A, B, C and B finished at i = 1, C moves to index 1 and is checked
            // next.
            playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

template <class Pred>
void SoundManager::StopWhere(Pred pred) {
    // Searches both lists and removes every match, so one Stop ends all overlapping copies of a
    // sound, looping or not.
    for (auto* list : {&state_->playingAudioSources, &state_->loopingAudioSources}) {
        for (std::size_t i = 0; i < list->size();) {
            PlayingSound& p = (*list)[i];
            if (pred(p.soundInfo)) {
                if (AudioSource* source = p.audioSource.Get()) {
                    source->Stop();
                    source->GetObject().Destroy();
                }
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
    bool& flag = type == SoundType::Music ? state_->isMusicOn : state_->isSoundEffectsOn;
    // Without this return, switching on twice would start a second copy of each looping sound.
    if (flag == isOn) return;
    // Set before the calls below, since Play reads this flag and would drop the sounds while it
    // still said off.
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
    if (auto* button = GetObject().GetComponent<Button>()) button->onClick.AddListener(*this, [this] { PlaySound(); });
}

void ButtonSound::PlaySound() {
    if (SoundManager::Exists()) SoundManager::Instance()->Play(soundId);
}

}  // namespace Orvane
