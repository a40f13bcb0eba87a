// The answer of the ads' location check on any text: read as in or out of the EEA, or as no answer,
// never a crash. An answer read is one the document states: its root object holds the key with
// exactly that truth value, wherever it stands among other keys.

#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "orvane/ads/MobileAdsManager.h"
#include "orvane/engine/Json.h"

using namespace Orvane;
using Location = MobileAdsManager::UserLocation;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    const std::optional<Location> answer = MobileAdsManager::ReadLocationAnswer(text);
    if (!answer) return 0;
    Fuzz::Require(*answer == Location::InEEA || *answer == Location::NotInEEA, "an answer is in or out, never unknown");
    const std::optional<JsonNode> root = JsonNode::Parse(text);
    Fuzz::Require(root && root->IsObject(), "an answer is a JSON object");
    const JsonNode value = (*root)["is_request_in_eea_or_unknown"];
    Fuzz::Require(value.IsBool() && value.AsBool() == (*answer == Location::InEEA),
                  "the answer is the document's truth value");
    (void)MobileAdsManager::UserLocationName(*answer);
    return 0;
}
