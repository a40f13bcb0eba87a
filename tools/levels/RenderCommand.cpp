// `shardfit-levels render FILE --out PNG [--size PX]`: the solved board of a level as a picture.

#include "Commands.h"
#include "LevelRender.h"

namespace Orvane::Shardfit::LevelTools {

void AddRenderCommand(CLI::App& app, int& exitCode) {
    CLI::App* render =
        app.add_subcommand("render", "Draw the solved board of a level to a PNG: FILE --out PNG [--size PX]");
    // The renderer parses its own arguments, --help included, so that it can be called the same way
    // from tests.
    render->set_help_flag();
    render->allow_extras();
    render->prefix_command();
    render->callback([render, &exitCode] { exitCode = RunRenderCommand(render->remaining()); });
}

}  // namespace Orvane::Shardfit::LevelTools
