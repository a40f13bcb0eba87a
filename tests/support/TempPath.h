#pragma once
// A path under the system's temporary folder that is unique to this test process, so tests that
// CTest runs in parallel never share (or delete) each other's files.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace TestSupport {

inline std::string TempPath(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("shardfit-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

}  // namespace TestSupport
