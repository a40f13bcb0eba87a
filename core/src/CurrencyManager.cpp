/*
 * Holds an amount for each configured currency, loads and saves it, and shows it in text fields.
 * TrySpend and both forms of Give check the id and then go through ChangeCurrency, which stores
 * the new amount, asks for a save, updates the text and raises OnCurrencyChanged; a CurrencyText
 * listens for that and redraws. Awake has to fill the amounts first, since an id without one is
 * refused as unknown.
 */
#include "orvane/core/CurrencyManager.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "orvane/engine/Graphic.h"
#include "orvane/engine/Log.h"

namespace Orvane {
namespace {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal 32-bit integer with white space around it and one optional sign.
bool ParseInt32(std::string_view text, std::int32_t& out) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a minus sign of its own, so without the digit test "--5" would pass.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return false;
    // 64 bits, because "-2147483648" is read as 2147483648 before the sign is applied.
    std::int64_t value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// Amounts stay within 32 bits: a change that would leave the range stops at its end.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // Summed in 64 bits, where it cannot overflow: 2147483000 + 1000 gives 2147483647.
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace

void CurrencyManager::Awake() {
    SingletonComponent<CurrencyManager>::Awake();
    currencyAmounts_->clear();
    std::optional<JsonNode> part;
    // Without a SaveManager at this moment the currencies are neither registered for saving nor
    // loaded, and begin at their starting values.
    if (SaveManager* saves = SaveManager::Instance()) {
        saves->Register(*this);
        part = saves->LoadSave(*this);
    }
    if (!LoadSave(part)) SetStartingValues();
    for (const CurrencyInfo& info : currencyInfos) UpdateCurrencyText(info.id, -1);
}

bool CurrencyManager::LoadSave(const std::optional<JsonNode>& part) {
    if (!part) return false;
    for (auto [id, amount] : (*part)["amounts"].Members()) {
        std::string name(id);
        // A saved id that is no longer configured is skipped, so the next save leaves it out.
        if (GetCurrencyInfo(name)) SetAmount(name, amount.AsInt());
    }
    // A currency configured after the save was written would otherwise have no amount and could
    // never be used; it starts where a first run starts.
    for (const CurrencyInfo& info : currencyInfos)
        if (!FindAmount(info.id)) SetAmount(info.id, info.startingAmount);
    return true;
}

void CurrencyManager::SetStartingValues() {
    for (const CurrencyInfo& info : currencyInfos) SetAmount(info.id, info.startingAmount);
}

WriteMap CurrencyManager::Save() {
    WriteMap amounts;
    for (const auto& [id, amount] : *currencyAmounts_) amounts.Set(id, amount);
    // The shape LoadSave reads back, such as {"amounts": {"coins": 120}}.
    return WriteMap{{"amounts", std::move(amounts)}};
}

std::int32_t* CurrencyManager::FindAmount(const std::string& currencyId) {
    for (auto& [id, amount] : *currencyAmounts_)
        if (id == currencyId) return &amount;
    return nullptr;
}

void CurrencyManager::SetAmount(const std::string& currencyId, std::int32_t amount) {
    if (std::int32_t* existing = FindAmount(currencyId))
        *existing = amount;
    else
        currencyAmounts_->emplace_back(currencyId, amount);
}

const CurrencyInfo* CurrencyManager::GetCurrencyInfo(const std::string& currencyId) const {
    for (const CurrencyInfo& info : currencyInfos)
        if (info.id == currencyId) return &info;
    return nullptr;
}

// Both halves are needed: callers dereference FindAmount without a test once this has returned
// true, and ChangeCurrency needs the info.
bool CurrencyManager::CheckCurrencyExists(const std::string& currencyId) {
    if (GetCurrencyInfo(currencyId) && FindAmount(currencyId)) return true;
    Log::Error("CurrencyManager", "CheckCurrencyExists : The given currencyId \"" + currencyId + "\" does not exist");
    return false;
}

std::int32_t CurrencyManager::GetAmount(const std::string& currencyId) {
    if (!CheckCurrencyExists(currencyId)) return 0;
    return *FindAmount(currencyId);
}

bool CurrencyManager::TrySpend(const std::string& currencyId, std::int32_t amount) {
    if (!CheckCurrencyExists(currencyId)) return false;
    // Tested here because ChangeCurrency does not look at the balance. An amount equal to the
    // balance passes and leaves 0.
    if (*FindAmount(currencyId) < amount) return false;
    // -INT32_MIN does not exist.
    if (amount == std::numeric_limits<std::int32_t>::min()) return false;
    ChangeCurrency(currencyId, -amount, true);
    return true;
}

void CurrencyManager::Give(const std::string& currencyId, std::int32_t amount) {
    if (!CheckCurrencyExists(currencyId)) return;
    // Not forced: with autoUpdateCurrencyText off the text keeps the old number, and arriving
    // coins can count it up through UpdateCurrencyText.
    ChangeCurrency(currencyId, amount, false);
}

// Takes "id;amount", such as "coins;50". White space at the ends and around the amount is
// accepted, but the id is used as it stands, so "coins ;50" looks for an id that ends in a space.
// A trailing semicolon makes a third, empty part and is refused.
void CurrencyManager::Give(const std::string& data) {
    std::string_view trimmed = Trim(data);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t cut = trimmed.find(';', start);
        parts.push_back(trimmed.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    if (parts.size() != 2) {
        Log::Error("CurrencyManager",
                   "Give(string data) : Data format incorrect: \"" + data + "\", should be \"id;amount\"");
        return;
    }
    std::int32_t amount = 0;
    if (!ParseInt32(parts[1], amount)) {
        Log::Error("CurrencyManager", "Give(string data) : Amount must be an integer, given data: \"" + data + "\"");
        return;
    }
    std::string id(parts[0]);
    if (!CheckCurrencyExists(id)) return;
    ChangeCurrency(id, amount, true);
}

// Expects a checked id; an unknown one is ignored without an error line. A negative amount takes
// away.
void CurrencyManager::ChangeCurrency(const std::string& currencyId, std::int32_t amount, bool forceUpdateCurrencyText) {
    std::int32_t* current = FindAmount(currencyId);
    const CurrencyInfo* info = GetCurrencyInfo(currencyId);
    if (!current || !info) return;
    *current = SaturatingAdd(*current, amount);
    // Every change is earned or paid for (a star, a reward, a hint, a pack): a kill must not undo it.
    if (SaveManager::Exists()) SaveManager::Instance()->RequestSave();
    if ((info->settings.autoUpdateCurrencyText || forceUpdateCurrencyText) && info->settings.currencyText)
        info->settings.currencyText->SetText(std::to_string(*current));
    // Last, so that listeners already read the new amount. Nothing here uses current afterwards,
    // so a listener may change a currency in turn.
    OnCurrencyChanged.Invoke(currencyId);
}

// Changes the text only, not the stored amount. A negative specificAmount stands for the stored
// amount, so -1 brings the text up to date.
void CurrencyManager::UpdateCurrencyText(const std::string& currencyId, std::int32_t specificAmount) {
    const CurrencyInfo* info = GetCurrencyInfo(currencyId);
    if (!info || !info->settings.currencyText) return;
    std::int32_t shown = specificAmount;
    if (shown < 0) {
        std::int32_t* current = FindAmount(currencyId);
        shown = current ? *current : 0;
    }
    info->settings.currencyText->SetText(std::to_string(shown));
}

void CurrencyText::Start() {
    *uiText_ = GetComponent<Text>();
    // The event reports only changes, so the amount at the start is shown here.
    ShowAmount();
    // Subscribed for the rest of the run, or until this text is destroyed.
    if (CurrencyManager* manager = CurrencyManager::Instance())
        manager->OnCurrencyChanged.AddListener(*this, [this](const std::string& id) { OnCurrencyChanged(id); });
}

void CurrencyText::ShowAmount() {
    CurrencyManager* manager = CurrencyManager::Instance();
    Text* text = uiText_->Get();
    if (!manager || !text) return;
    std::int32_t amount = manager->GetAmount(currencyId);
    // zeroString replaces the digit 0 only with displayZeroString set; an unknown id reads as 0
    // and so shows the same.
    text->SetText(amount == 0 && displayZeroString ? zeroString : std::to_string(amount));
}

void CurrencyText::OnCurrencyChanged(const std::string& changedId) {
    if (changedId == currencyId) ShowAmount();
}

}  // namespace Orvane
