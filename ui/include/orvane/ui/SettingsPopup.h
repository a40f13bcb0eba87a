#pragma once
// The settings panel: music and sound-effect switches bound to the sound manager, switches kept in
// the preferences (vibration, reduced motion), and a confirmation popup for what cannot be undone.

#include <functional>
#include <string>
#include <vector>

#include "orvane/core/Popup.h"
#include "orvane/ui/ToggleSlider.h"

namespace Orvane {

class SettingsPopup : public Popup {
    ORVANE_COMPONENT(SettingsPopup)
public:
    Ref<ToggleSlider> musicToggle;
    Ref<ToggleSlider> soundToggle;
    // A switch kept in the preferences under its key (1 on, 0 off); onChanged hears every change and
    // the value read at start.
    struct PrefSwitch {
        Ref<ToggleSlider> toggle;
        std::string prefKey;
        bool defaultOn = true;
        std::function<void(bool)> onChanged;
    };
    std::vector<PrefSwitch> prefSwitches;

    void RemapReferences(const CloneMap& m) override {
        Popup::RemapReferences(m);
        m.Remap(musicToggle);
        m.Remap(soundToggle);
        for (PrefSwitch& s : prefSwitches) m.Remap(s.toggle);
    }

    void OnMusicValueChanged(bool isOn);
    void OnSoundEffectsValueChanged(bool isOn);
    // The stored value of a switch, or its default.
    static bool PrefOn(const std::string& prefKey, bool defaultOn);

protected:
    void Start() override;
};

// Asks before something that cannot be undone. Shown with [title, message, confirm label]; closes
// with [confirmAction] when confirmed, cancelled otherwise.
class ConfirmPopup : public Popup {
    ORVANE_COMPONENT(ConfirmPopup)
public:
    static constexpr const char* kConfirmed = "confirmed";
    Ref<Text> titleText;
    Ref<Text> messageText;
    Ref<Text> confirmLabel;
    void RemapReferences(const CloneMap& m) override {
        Popup::RemapReferences(m);
        m.Remap(titleText);
        m.Remap(messageText);
        m.Remap(confirmLabel);
    }
    void Confirm() { Hide(false, DataList{std::string(kConfirmed)}); }
    // Whether a closed popup's result is a confirmation.
    static bool IsConfirmed(bool cancelled, const std::optional<DataList>& outData);

protected:
    void OnShowing(const std::optional<DataList>& inData) override;
};

}  // namespace Orvane
