/*
 * Gives the engine its file access: plain files by path, and assets by a path relative to one
 * assets folder. Failure comes back as false or an empty optional, with nothing logged. The two
 * folders are process-wide settings, and AssetPath joins the assets folder on at call time, so
 * SetAssetsFolder affects later asset calls only.
 */
#include "orvane/engine/Files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"

namespace Orvane::Files {
namespace {
std::string g_dataFolder = ".";
std::string g_assetsFolder = "assets";
}  // namespace

std::optional<std::string> ReadAllText(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    // fread returns 0 at the end of the file and on an error alike, so ferror tells a complete
    // read from a broken one. It has to be asked before fclose ends the stream.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return out;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool Remove(const std::string& path) {
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

bool Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false when the folder is already there, so the answer comes from
    // a fresh check: true for an existing folder, false when a plain file holds the name.
    return std::filesystem::is_directory(path, ec);
}

const std::string& DataFolder() { return g_dataFolder; }
void SetDataFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    g_dataFolder = std::move(path);
}

const std::string& AssetsFolder() { return g_assetsFolder; }
void SetAssetsFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    g_assetsFolder = std::move(path);
}

std::string AssetPath(std::string_view relativePath) {
    std::string p = g_assetsFolder;
    p += '/';
    p += relativePath;
    return p;
}

bool AssetExists(std::string_view relativePath) { return Platform::AssetFileExists(AssetPath(relativePath)); }

std::optional<std::string> ReadAsset(std::string_view relativePath) {
    return Platform::ReadAssetFile(AssetPath(relativePath));
}

}  // namespace Orvane::Files
