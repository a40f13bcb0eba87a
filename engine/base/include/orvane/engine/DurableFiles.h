#pragma once
// Writing whole files so that a crash or a full disk never leaves a torn one: the save's writer,
// shared with the command-line tools (POSIX only, no SDL). Files.h includes this.

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvane::Files {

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

}  // namespace Orvane::Files
