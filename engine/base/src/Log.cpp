/*
 * Sends log messages to stderr and to a process-wide list of registered sinks, and implements a
 * sink that stores messages in memory for later queries. One mutex guards the list and stays held
 * through delivery, so stderr and the sinks see messages in the same order. The console settings
 * are atomics changed outside that lock, and they filter stderr alone: sinks receive every level.
 */
#include "orvane/engine/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace Orvane {
namespace {
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogSink*>& Sinks() {
    static std::vector<LogSink*> s;
    return s;
}
std::atomic<bool> g_console{true};
std::atomic<int> g_consoleMin{0};
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(SinkMutex());
    if (g_console && static_cast<int>(level) >= g_consoleMin) {
        // The explicit precision is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s: %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    // Runs under the lock, which is not recursive, so a sink's Write must not log or add or remove
    // sinks.
    for (LogSink* s : Sinks()) s->Write(level, text);
}

void Log::Tagged(LogLevel level, std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(tag.size() + message.size() + 3);
    line += '[';
    line += tag;
    line += "] ";
    line += message;
    Write(level, line);
}

void Log::AddSink(LogSink* sink) {
    std::lock_guard lock(SinkMutex());
    Sinks().push_back(sink);
}

// Sinks are borrowed pointers, so remove one before destroying it. Waiting for the lock lets a
// delivery in progress finish first, and a sink added twice loses both entries.
void Log::RemoveSink(LogSink* sink) {
    std::lock_guard lock(SinkMutex());
    auto& s = Sinks();
    s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

void Log::SetConsole(bool enabled) { g_console = enabled; }
void Log::SetConsoleMinimum(LogLevel level) { g_consoleMin = static_cast<int>(level); }

void CaptureSink::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> CaptureSink::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> CaptureSink::Texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool CaptureSink::Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

// Matches the whole text exactly, not a substring.
std::size_t CaptureSink::Count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace Orvane
