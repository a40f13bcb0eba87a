// Save reader: any file content is unscrambled and read by every model participant without a
// crash; what they write back is always a document that parses again.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "orvane/core/CurrencyManager.h"
#include "orvane/core/SaveManager.h"
#include "orvane/engine/Json.h"
#include "orvane/game/SavedProgress.h"

using namespace Orvane;
using namespace Orvane::Shardfit;

namespace {
const char* kLevel =
    R"({"timestamp":1700000000000,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]},{"bounds":[0,1,2,1],"triangle_points":[0,1,2,0,0,0,0,1,2,1,2,0]}]})";

// The level the records are matched against, parsed once: reading it never changes it.
LevelData& Level() {
    static LevelData level = [] {
        LevelData made(LevelFile::FromText(kLevel), "forest", 4);
        made.ParseLevelFile();
        return made;
    }();
    return level;
}

void CheckRoundTrip(const WriteValue& value) {
    Fuzz::Require(JsonNode::Parse(Utilities::ConvertToJsonString(value)).has_value(),
                  "what a participant writes parses again");
}

void ReadGame(const std::optional<JsonNode>& part) {
    GameProgress progress;
    progress.LoadSave(part);
    LevelSaveData& record = progress.RecordFor(Level());
    for (const auto& [index, position] : record.placedPositions)
        Fuzz::Require(index >= 0 && index < 2 && std::isfinite(position.x) && std::isfinite(position.y),
                      "a level record keeps only pieces of the level at finite positions");
    CheckRoundTrip(progress.Save());
}

void ReadCurrencies(const std::optional<JsonNode>& part) {
    CurrencyManager currencies;
    currencies.currencyInfos = {{"coins", 100, {}}, {"stars", 0, {}}};
    currencies.LoadSave(part);
    currencies.Give("coins", 2147483647);
    CheckRoundTrip(currencies.Save());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    // A participant without its part starts from its defaults whatever the file holds: that case
    // is checked once here, so the loop reads only the parts an input has.
    ReadGame(std::nullopt);
    ReadCurrencies(std::nullopt);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw = Fuzz::Text(data, size);
    // The file as stored is scrambled; the same bytes are also tried as plain text so that the
    // fuzzer reaches the readers with either kind of seed.
    const std::string unscrambled = SaveManager::EncryptDecrypt(raw, SaveManager::kDefaultKey);
    for (const std::string_view text : {std::string_view(unscrambled), raw}) {
        const std::optional<JsonNode> doc = JsonNode::Parse(text);
        if (!doc || !doc->IsObject()) continue;
        if (doc->HasKey("game")) ReadGame((*doc)["game"]);
        if (doc->HasKey("currency_manager")) ReadCurrencies((*doc)["currency_manager"]);
    }
    // The scramble is its own inverse on whatever valid text it produced. When scrambling that text
    // gives back the input, scrambling once more is the first scramble again, so only for other
    // inputs does the second round need running.
    const std::string again = SaveManager::EncryptDecrypt(unscrambled, SaveManager::kDefaultKey);
    if (again != raw)
        Fuzz::Require(SaveManager::EncryptDecrypt(again, SaveManager::kDefaultKey) == unscrambled,
                      "the scramble undoes itself");
    return 0;
}
