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
        Popup* popup = nullptr;
    };
    std::vector<PopupInfo> popupInfos;

    PopupManager() = default;
    PopupManager(const PopupManager& o) : SingletonComponent<PopupManager>(o), popupInfos(o.popupInfos) {}
    void RemapReferences(const CloneMap& m) override {
        for (auto& info : popupInfos) m.Remap(info.popup);
    }

    void Show(const std::string& id);
    void Show(const std::string& id, std::optional<DataList> inData);
    void Show(const std::string& id, std::optional<DataList> inData, PopupClosed popupClosed);
    // Closes the top popup if it lets the back key close it; true whenever a popup is open.
    bool CloseActivePopup();
    void OnPopupHiding(Popup& popup);

    const std::vector<Popup*>& ActivePopups() const { return activePopups_; }

protected:
    void Awake() override;

private:
    Popup* GetPopupById(const std::string& id) const;
    std::vector<Popup*> activePopups_;
};

}  // namespace Orvane
