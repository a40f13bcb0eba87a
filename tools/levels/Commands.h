#pragma once
// Subcommands of shardfit-levels. Each lives in its own file and registers itself on the app; its
// callback stores the process exit code.

#include <CLI/CLI.hpp>

namespace Orvane::Shardfit::LevelTools {

void AddCheckCommand(CLI::App& app, int& exitCode);
void AddRenderCommand(CLI::App& app, int& exitCode);

}  // namespace Orvane::Shardfit::LevelTools
