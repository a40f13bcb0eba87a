/*
 * Connects the popup's toggles to the settings they change, and handles the data lists a confirm
 * popup takes in and gives back. Music and sound state goes through SoundManager, while each entry
 * of prefSwitches is kept in Prefs as 0 or 1.
 */
#include "orvane/ui/SettingsPopup.h"

#include "orvane/core/SoundManager.h"
#include "orvane/engine/Prefs.h"

namespace Orvane {

bool SettingsPopup::PrefOn(const std::string& prefKey, bool defaultOn) {
    return Prefs::GetInt(prefKey, defaultOn ? 1 : 0) != 0;
}

void SettingsPopup::Start() {
    Popup::Start();
    SoundManager* sm = SoundManager::Instance();
    if (musicToggle) {
        // Set before the listener is added, so showing the initial state does not reach the
        // handler.
        if (sm) musicToggle->SetToggle(sm->IsMusicOn());
        musicToggle->OnValueChanged.AddListener(*this, [this](bool on) { OnMusicValueChanged(on); });
    }
    if (soundToggle) {
        if (sm) soundToggle->SetToggle(sm->IsSoundEffectsOn());
        soundToggle->OnValueChanged.AddListener(*this, [this](bool on) { OnSoundEffectsValueChanged(on); });
    }
    for (PrefSwitch& s : prefSwitches) {
        if (!s.toggle) continue;
        const bool on = PrefOn(s.prefKey, s.defaultOn);
        s.toggle->SetToggle(on);
        // The listener is not attached yet, so the stored state is applied directly, without
        // writing Prefs.
        if (s.onChanged) s.onChanged(on);
        // Key and callback are captured by value, so the listener does not depend on prefSwitches
        // staying in place.
        s.toggle->OnValueChanged.AddListener(*this, [key = s.prefKey, changed = s.onChanged](bool value) {
            Prefs::SetInt(key, value ? 1 : 0);
            if (changed) changed(value);
        });
    }
}

void SettingsPopup::OnMusicValueChanged(bool isOn) {
    if (SoundManager* sm = SoundManager::Instance()) sm->SetSoundTypeOnOff(SoundManager::SoundType::Music, isOn);
}

void SettingsPopup::OnSoundEffectsValueChanged(bool isOn) {
    if (SoundManager* sm = SoundManager::Instance()) sm->SetSoundTypeOnOff(SoundManager::SoundType::SoundEffect, isOn);
}

// ---- ConfirmPopup ----

bool ConfirmPopup::IsConfirmed(bool cancelled, const std::optional<DataList>& outData) {
    // Only an uncancelled result whose first entry is the string kConfirmed counts as a yes.
    if (cancelled || !outData || outData->empty()) return false;
    const std::string* word = outData->front().Get<std::string>();
    return word && *word == kConfirmed;
}

void ConfirmPopup::OnShowing(const std::optional<DataList>& inData) {
    Popup::OnShowing(inData);
    if (!inData) return;
    auto textAt = [&](std::size_t i, const Ref<Text>& text) {
        // An absent entry leaves the label's present text alone, so callers may pass a shorter
        // list.
        if (!text || i >= inData->size()) return;
        if (const std::string* s = (*inData)[i].Get<std::string>()) text->SetText(*s);
    };
    textAt(0, titleText);
    textAt(1, messageText);
    textAt(2, confirmLabel);
}

}  // namespace Orvane
