// shardfit-levels: tools for level files and the catalogue.

#include "Commands.h"
#include "orvane/engine/Log.h"

// Each subcommand's callback stores its result in exitCode while CLI11_PARSE runs. A parse error
// or top-level help returns from inside that macro instead.
int main(int argc, char** argv) {
    CLI::App app{"Level tools for Shardfit"};
    app.require_subcommand(1);
    int exitCode = 0;
    Orvane::Shardfit::LevelTools::AddCheckCommand(app, exitCode);
    Orvane::Shardfit::LevelTools::AddRenderCommand(app, exitCode);
    Orvane::Log::SetConsole(false);
    CLI11_PARSE(app, argc, argv);
    return exitCode;
}
