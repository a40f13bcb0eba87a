#pragma once
// Shows popups by id and keeps the open ones in a stack, so that the back key closes the top one.

#include <string>
#include <vector>

#include "orvane/core/Popup.h"
#include "orvane/core/SingletonComponent.h"

namespace Orvane {

class PopupManager : public SingletonComponent<PopupManager> {
    ORVANE_COMPONENT(PopupManager)
public:
    struct PopupInfo {
        std::string popupId;
        Ref<Popup> popup;
    };
    std::vector<PopupInfo> popupInfos;

    void RemapReferences(const CloneMap& m) override {
        for (auto& info : popupInfos) m.Remap(info.popup);
    }

    void Show(const std::string& id);
    void Show(const std::string& id, std::optional<DataList> inData);
    void Show(const std::string& id, std::optional<DataList> inData, PopupClosed popupClosed);
    // Closes the top popup if it lets the back key close it; true whenever a popup is open.
    bool CloseActivePopup();
    void OnPopupHiding(Popup& popup);

    // The open popups, the top last; a popup destroyed while open has left the list.
    std::vector<Popup*> ActivePopups() const;

protected:
    void Awake() override;

private:
    Popup* GetPopupById(const std::string& id) const;
    void DropDestroyed();
    NotCopied<std::vector<Ref<Popup>>> activePopups_;
};

}  // namespace Orvane
