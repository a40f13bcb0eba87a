/*
 * Binds the command-line flags to the fields of AppOptions through CLI11, and turns a parse that
 * should not go on into an exit code for the caller.
 */
#include "Options.h"

#include <CLI/CLI.hpp>

namespace Orvane::Shardfit {

// The options are bound by reference, so a field whose flag is absent keeps its default from
// AppOptions.
bool ParseOptions(int argc, char** argv, AppOptions& o, int& exitCode) {
    CLI::App app{"Shardfit: drag the shards onto the board until the picture is whole."};
    app.add_option("--data-dir", o.dataDir, "Folder for the save file and preferences (default: the per-user folder)");
    app.add_option("--assets", o.assetsDir, "Folder of the packaged assets (default: ./assets or next to the program)");
    app.add_option("--config", o.configFile, "Settings file");
    app.add_flag("--headless", o.headless, "No window and no audio device");
    app.add_option("--frames", o.frames, "Quit after this many frames")->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file");
    app.add_flag("--autoplay", o.autoplay, "Play levels by dragging pieces to their solution");
    app.add_flag("--dev", o.dev, "Development build: debug switches apply");
    // Both ends are allowed: 64 passes and 63 is a parse error.
    app.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(64, 16384));
    app.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(64, 16384));
    app.add_option("--scene", o.scene, "Scene to start");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help as well, so help and errors share this path.
        exitCode = app.exit(e);
        return false;
    }
    return true;
}

}  // namespace Orvane::Shardfit
