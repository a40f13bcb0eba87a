#include <csignal>
#include <cstdio>
#include <filesystem>

#include "GameConfig.h"
#include "GameScene.h"
#include "Options.h"
#include "SampleScene.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Fonts.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"
#include "orvane/engine/Texture.h"

namespace {

// Assets next to the working folder, or beside the program (an installed or a build-tree binary).
std::string FindAssets(const std::string& given) {
    if (!given.empty()) return given;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory("assets", ec)) return "assets";
    if (std::string base = Orvane::Platform::ProgramFolder(); !base.empty()) {
        fs::path p(base);
        for (int up = 0; up < 5 && !p.empty() && p != p.root_path(); ++up, p = p.parent_path())
            if (fs::is_directory(p / "assets", ec)) return (p / "assets").string();
    }
    return "assets";
}

// SIGINT and SIGTERM end the run like closing the window: the scene is destroyed and progress written.
extern "C" void OnTerminate(int) { Orvane::App::Quit(0); }

}  // namespace

int main(int argc, char** argv) {
    using namespace Orvane;
    Shardfit::AppOptions opts;
    int exitCode = 0;
    if (!Shardfit::ParseOptions(argc, argv, opts, exitCode)) return exitCode;

    // Pictures are decoded into large blocks on workers: freed, they go back to the system.
    Platform::ReturnLargeBlocksWhenFreed();
    const std::string assets = FindAssets(opts.assetsDir);
    // Independent start-up work goes to other cores first: the font lookup, and the decoding of
    // the pictures the scene is built with (the largest takes longer than the rest of the start).
    Files::SetAssetsFolder(assets);
    Fonts::BeginInit();
    if (opts.scene == Shardfit::kGameSceneName) Shardfit::PrefetchGameSceneImages();
    Shardfit::GameConfig config;
    if (!opts.configFile.empty()) {
        std::string error;
        if (!Shardfit::LoadGameConfig(opts.configFile, config, error)) {
            std::fprintf(stderr, "shardfit: %s\n", error.c_str());
            return 2;
        }
        if (config.gameArea.polygonTextures) {
            for (const std::string& path : *config.gameArea.polygonTextures) {
                if (!std::filesystem::exists(std::filesystem::path(assets) / path)) {
                    std::fprintf(stderr, "shardfit: %s: \"gameArea.polygonTextures\" names %s, which is not in %s\n",
                                 opts.configFile.c_str(), path.c_str(), assets.c_str());
                    return 2;
                }
            }
        }
    }

    Shardfit::RegisterSampleScene();
    Shardfit::RegisterGameScene(config, opts.autoplay);

    EngineOptions eo;
    eo.headless = opts.headless;
    eo.width = opts.width;
    eo.height = opts.height;
    eo.dataDir = opts.dataDir;
    eo.assetsDir = assets;
    eo.dev = opts.dev;
    // The data folder keeps its place from earlier versions.
    eo.title = "Shardfit";
    eo.organization = "Orvane";
    eo.application = "Shardfit";
    Engine engine(eo);
    for (const std::string& warning : config.warnings) Log::Warning("Config", warning);
    if (opts.autoplay && opts.scene != Shardfit::kGameSceneName)
        Log::Warning("Shardfit", "--autoplay has no levels to play in the scene \"" + opts.scene + "\"");
    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
    if (!engine.LoadScene(opts.scene)) return 2;
    return engine.Run(opts.frames, opts.screenshot);
}
