#pragma once
// Whole-file text I/O, the persistent data folder and packaged assets.
// Game code reaches the file system only through here, so tests can point it at a temporary folder.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "orvane/engine/DurableFiles.h"

namespace Orvane::Files {

// Whole file as bytes (UTF-8 text), or nothing when it cannot be read.
std::optional<std::string> ReadAllText(const std::string& path);
bool Exists(const std::string& path);
bool Remove(const std::string& path);
bool Rename(const std::string& from, const std::string& to);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateDirectories(const std::string& path);

// The persistent data folder (no trailing slash). Set once at start from --data-dir or the pref path.
const std::string& DataFolder();
void SetDataFolder(std::string path);

// Folder the packaged assets are read from (no trailing slash).
const std::string& AssetsFolder();
void SetAssetsFolder(std::string path);
// A packaged asset by relative path ("levels/a/b.json"), read by the platform (SDL_RWops on SDL
// platforms) and released at once.
std::optional<std::string> ReadAsset(std::string_view relativePath);
// Whether a packaged asset can be opened (by the platform, so it also answers for packed assets).
bool AssetExists(std::string_view relativePath);
// Full path of an asset, for loaders that want a file name.
std::string AssetPath(std::string_view relativePath);

}  // namespace Orvane::Files
