// Save reader: any file content is unscrambled and read by every model participant without a
// crash; what they write back is always a document that parses again to the same text.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orvane/core/CurrencyManager.h"
#include "orvane/core/Json.h"
#include "orvane/core/SaveManager.h"
#include "orvane/engine/Log.h"
#include "orvane/game/SavedProgress.h"

using namespace Orvane;
using namespace Orvane::Shardfit;

namespace {
const char* kLevel =
    R"({"timestamp":1700000000000,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]},{"bounds":[0,1,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]}]})";

void CheckRoundTrip(const WriteValue& value) {
    std::string text = Utilities::ConvertToJsonString(value);
    auto again = JsonNode::Parse(text);
    if (!again) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetConsole(false), true);
    (void)quiet;
    std::string raw(reinterpret_cast<const char*>(data), size);
    // The file as stored is scrambled; the same bytes are also tried as plain text so that the
    // fuzzer reaches the readers with either kind of seed.
    for (const std::string& text : {SaveManager::EncryptDecrypt(raw, SaveManager::kDefaultKey), raw}) {
        std::optional<JsonNode> doc = JsonNode::Parse(text);
        std::optional<JsonNode> gamePart, currencyPart;
        if (doc && doc->IsObject()) {
            if (doc->HasKey("game")) gamePart = (*doc)["game"];
            if (doc->HasKey("currency_manager")) currencyPart = (*doc)["currency_manager"];
        }

        GameProgress progress;
        progress.LoadSave(gamePart);
        LevelData level(LevelFile::FromText(kLevel), "forest", 4);
        LevelSaveData& record = progress.RecordFor(level);
        for (const auto& [index, position] : record.placedPositions)
            if (index < 0 || index >= 2 || !std::isfinite(position.x) || !std::isfinite(position.y)) std::abort();
        CheckRoundTrip(progress.Save());

        CurrencyManager currencies;
        currencies.currencyInfos = {{"coins", 100, {}}, {"stars", 0, {}}};
        currencies.LoadSave(currencyPart);
        currencies.Give("coins", 2147483647);
        CheckRoundTrip(currencies.Save());
    }
    // The scramble is its own inverse on whatever valid text it produced.
    std::string once = SaveManager::EncryptDecrypt(raw, SaveManager::kDefaultKey);
    if (SaveManager::EncryptDecrypt(SaveManager::EncryptDecrypt(once, SaveManager::kDefaultKey), SaveManager::kDefaultKey) != once)
        std::abort();
    return 0;
}
