#pragma once
// Whole-file text I/O, the persistent data folder and packaged assets.
// Game code reaches the file system only through here, so tests can point it at a temporary folder.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Orvane::Files {

// Whole file as bytes (UTF-8 text), or nothing when it cannot be read.
std::optional<std::string> ReadAllText(const std::string& path);
// Plain write (truncate and write). False on failure.
bool WriteAllText(const std::string& path, std::string_view text);
// Writes a temporary file beside the target, flushes it to disk, renames it over the target and
// flushes the folder, so a crash or a full disk leaves either the old or the new file whole and a
// true result is on disk. False on failure, and the old file is untouched. Every call writes
// through its own new temporary ("<path>.tmp-<pid>-<random>"), so writers in several processes
// or threads never share one. The replaced file is deleted on a background thread, under a name
// of that pattern until then (WaitForReleasedFiles waits for it; the process waits at exit).
bool ReplaceAtomically(const std::string& path, std::string_view text);
// Returns once every file replaced so far is deleted.
void WaitForReleasedFiles();
// Deletes the temporaries ReplaceAtomically left beside path when a process ended mid-write:
// regular files of that pattern whose process is gone (or is this one), and the fixed
// "<path>.tmp" of older builds. A live process's temporary and every other file stay. Call it
// while this process replaces nothing at that path. Returns how many were removed.
std::size_t RemoveStaleTemporaries(const std::string& path);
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
