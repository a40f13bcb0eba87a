#pragma once
// Temporary files for tests. CTest runs tests in parallel processes, so every path here is unique to
// its process (or its folder), and nothing is shared between tests.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace TestSupport {

// A path under a folder unique to this test process.
inline std::string TempPath(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("shardfit-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// A fresh folder, removed with everything in it (also read-only parts a test made) when it goes.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "shardfit-test-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~TempFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace TestSupport
