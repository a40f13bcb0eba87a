/*
 * Ties two optional toggles to the sound manager's music and effects switches: Start shows the
 * current state, and later changes flow back through the listeners.
 */
#include "orvane/ui/SettingsPopup.h"

#include "orvane/core/SoundManager.h"

namespace Orvane {

void SettingsPopup::Start() {
    Popup::Start();
    SoundManager* sm = SoundManager::Instance();
    if (musicToggle) {
        // Set before the listener is added, so showing the stored state does not write it back to
        // the manager.
        if (sm) musicToggle->SetToggle(sm->IsMusicOn());
        musicToggle->OnValueChanged.AddListener(*this, [this](bool on) { OnMusicValueChanged(on); });
    }
    if (soundToggle) {
        if (sm) soundToggle->SetToggle(sm->IsSoundEffectsOn());
        soundToggle->OnValueChanged.AddListener(*this, [this](bool on) { OnSoundEffectsValueChanged(on); });
    }
}

void SettingsPopup::OnMusicValueChanged(bool isOn) {
    if (SoundManager* sm = SoundManager::Instance()) sm->SetSoundTypeOnOff(SoundManager::SoundType::Music, isOn);
}

void SettingsPopup::OnSoundEffectsValueChanged(bool isOn) {
    if (SoundManager* sm = SoundManager::Instance()) sm->SetSoundTypeOnOff(SoundManager::SoundType::SoundEffect, isOn);
}

}  // namespace Orvane
