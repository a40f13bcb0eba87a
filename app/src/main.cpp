#include <SDL.h>

#include <filesystem>

#include "Options.h"
#include "SampleScene.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"

namespace {

// Assets next to the working folder, or beside the program (an installed or a build-tree binary).
std::string FindAssets(const std::string& given) {
    if (!given.empty()) return given;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory("assets", ec)) return "assets";
    if (char* base = SDL_GetBasePath()) {
        fs::path p(base);
        SDL_free(base);
        for (int up = 0; up < 4 && !p.empty(); ++up, p = p.parent_path())
            if (fs::is_directory(p / "assets", ec)) return (p / "assets").string();
    }
    return "assets";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Orvane;
    Shardfit::AppOptions opts;
    int exitCode = 0;
    if (!Shardfit::ParseOptions(argc, argv, opts, exitCode)) return exitCode;

    Shardfit::RegisterSampleScene();

    EngineOptions eo;
    eo.headless = opts.headless;
    eo.width = opts.width;
    eo.height = opts.height;
    eo.dataDir = opts.dataDir;
    eo.assetsDir = FindAssets(opts.assetsDir);
    eo.dev = opts.dev;
    // The data folder keeps its place from earlier versions.
    eo.title = "Shardfit";
    eo.organization = "Orvane";
    eo.application = "Shardfit";
    Engine engine(eo);
    // Both belong to the game itself, which the start scene does not hold yet.
    if (opts.autoplay) Log::Warning("[Shardfit] --autoplay has no levels to play in the scene \"" + opts.scene + "\"");
    if (!opts.configFile.empty()) Log::Warning("[Shardfit] --config: the scene \"" + opts.scene + "\" reads no settings file");
    if (!engine.LoadScene(opts.scene)) return 2;
    return engine.Run(opts.frames, opts.screenshot);
}
