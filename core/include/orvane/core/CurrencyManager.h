#pragma once
// The player's amounts of named currencies ("coins", "stars"): changed on request, shown in text
// elements, announced to listeners and kept in the save file under "currency_manager".

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orvane/core/FreshCopy.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/SingletonComponent.h"
#include "orvane/engine/Event.h"
#include "orvane/engine/Graphic.h"

namespace Orvane {

struct Settings {
    bool autoUpdateCurrencyText = false;
    Ref<Text> currencyText;  // optional
};

struct CurrencyInfo {
    std::string id;
    std::int32_t startingAmount = 0;
    Settings settings;
};

class CurrencyManager : public SingletonComponent<CurrencyManager>, public ISaveable {
    ORVANE_COMPONENT(CurrencyManager)
public:
    std::vector<CurrencyInfo> currencyInfos;  // configuration

    // Change notification: every listener receives the id of the currency that changed. A copy of
    // the manager has no listeners.
    FreshCopy<Event<const std::string&>> OnCurrencyChanged;

    std::int32_t GetAmount(const std::string& currencyId);
    bool TrySpend(const std::string& currencyId, std::int32_t amount);
    void Give(const std::string& currencyId, std::int32_t amount);
    // "id;amount", for wiring to configured UI events.
    void Give(const std::string& data);
    // Shows an amount in the currency's text element; a negative amount means the current one.
    void UpdateCurrencyText(const std::string& currencyId, std::int32_t specificAmount = -1);

    bool CheckCurrencyExists(const std::string& currencyId);
    const CurrencyInfo* GetCurrencyInfo(const std::string& currencyId) const;
    void ChangeCurrency(const std::string& currencyId, std::int32_t amount, bool forceUpdateCurrencyText);
    void SetStartingValues();

    std::string SaveId() const override { return "currency_manager"; }
    WriteMap Save() override;
    // Reads a saved part; false when there is none.
    bool LoadSave(const std::optional<JsonNode>& part);

    // The amounts in order of first assignment.
    const std::vector<std::pair<std::string, std::int32_t>>& CurrencyAmounts() const { return *currencyAmounts_; }

protected:
    void Awake() override;

private:
    std::int32_t* FindAmount(const std::string& currencyId);
    void SetAmount(const std::string& currencyId, std::int32_t amount);

    NotCopied<std::vector<std::pair<std::string, std::int32_t>>> currencyAmounts_;
};

// Shows one currency's amount and follows its changes.
class CurrencyText : public Component {
    ORVANE_COMPONENT(CurrencyText)
public:
    std::string currencyId;
    bool displayZeroString = false;
    std::string zeroString;

    void ShowAmount();

protected:
    void Start() override;

private:
    void OnCurrencyChanged(const std::string& changedId);

    // The text element on this object, found when the component starts.
    NotCopied<Ref<Text>> uiText_;
};

}  // namespace Orvane
