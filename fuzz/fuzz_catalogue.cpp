// Catalogue loader: any text is loaded or rejected with error lines, never a crash.

#include <cstdint>
#include <string>

#include "orvane/engine/Log.h"
#include "orvane/game/Catalogue.h"

using namespace Orvane;
using namespace Orvane::Shardfit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetConsole(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto exists = [](const std::string& path) { return path.size() % 2 == 0; };
    if (auto bundles = LoadCatalogue(text, exists)) {
        for (BundleInfo& bundle : *bundles)
            for (auto& pack : bundle.packInfos) (void)pack->LevelDatas().size();
    }
    return 0;
}
