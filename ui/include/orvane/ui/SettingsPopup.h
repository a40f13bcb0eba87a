#pragma once
// The settings panel: music and sound-effect switches bound to the sound manager.

#include "orvane/core/Popup.h"
#include "orvane/ui/ToggleSlider.h"

namespace Orvane {

class SettingsPopup : public Popup {
    ORVANE_COMPONENT(SettingsPopup)
public:
    Ref<ToggleSlider> musicToggle;
    Ref<ToggleSlider> soundToggle;
    void RemapReferences(const CloneMap& m) override {
        Popup::RemapReferences(m);
        m.Remap(musicToggle);
        m.Remap(soundToggle);
    }

    void OnMusicValueChanged(bool isOn);
    void OnSoundEffectsValueChanged(bool isOn);

protected:
    void Start() override;
};

}  // namespace Orvane
