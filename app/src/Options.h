#pragma once
// Command-line flags of the game.

#include <string>

namespace Orvane::Shardfit {

struct AppOptions {
    std::string dataDir;
    std::string assetsDir;
    std::string configFile;
    std::string screenshot;
    bool headless = false;
    bool autoplay = false;
    bool dev = false;
    int frames = 0;
    int width = 540;
    int height = 960;
    std::string scene = "game";
};

// Parses argv; on --help or a bad flag prints and sets exitCode (0 for help). True to go on.
bool ParseOptions(int argc, char** argv, AppOptions& out, int& exitCode);

}  // namespace Orvane::Shardfit
