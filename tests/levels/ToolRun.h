/*
 * A shell started by popen carries the call: standard output comes back through the pipe, while
 * standard error goes to a file in the caller's folder and is read after the process ends.
 */
#pragma once
// Runs the shardfit-levels binary as a user would and keeps what it said.

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "TempPath.h"

namespace Orvane::Shardfit {

struct ToolRun {
    // -1 when the pipe could not be opened or the process did not exit normally.
    int exitCode;
    std::string out, err;
};

inline ToolRun RunLevels(const std::string& args, const TestSupport::TempFolder& dir) {
    const std::string errPath = dir / "stderr.txt";
    const std::string command = std::string("'") + SHARDFIT_LEVELS_BINARY + "' " + args + " 2>'" + errPath + "'";
    ToolRun run{-1, {}, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    return run;
}

}  // namespace Orvane::Shardfit
