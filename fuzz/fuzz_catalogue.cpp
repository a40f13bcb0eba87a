// Catalogue loader: any text is loaded or rejected with error lines, never a crash.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "orvane/game/Catalogue.h"

using namespace Orvane;
using namespace Orvane::Shardfit;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Whether a level file exists, without the file system: half of all paths do.
    static const AssetExistsFn exists = [](const std::string& path) { return path.size() % 2 == 0; };
    if (auto bundles = LoadCatalogue(Fuzz::Text(data, size), exists)) {
        for (BundleInfo& bundle : *bundles)
            for (auto& pack : bundle.packInfos) (void)pack->LevelDatas().size();
    }
    return 0;
}
