#pragma once
// One logger for the whole program: information, warning and error lines go to every sink.
// Tests add a CaptureSink and assert exact lines.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    // "[tag] message", the framework managers' form.
    static void Info(std::string_view tag, std::string_view message) { Tagged(LogLevel::Info, tag, message); }
    static void Warning(std::string_view tag, std::string_view message) { Tagged(LogLevel::Warning, tag, message); }
    static void Error(std::string_view tag, std::string_view message) { Tagged(LogLevel::Error, tag, message); }

    static void Write(LogLevel level, std::string_view text);
    static void Tagged(LogLevel level, std::string_view tag, std::string_view message);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // The console sink (stderr) is on by default; tests and tools may turn it off.
    static void SetConsole(bool enabled);
    static void SetConsoleMinimum(LogLevel level);
};

// Keeps every line written while it lives. Thread-safe.
class CaptureSink : public LogSink {
public:
    CaptureSink() { Log::AddSink(this); }
    ~CaptureSink() override { Log::RemoveSink(this); }
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;

    void Write(LogLevel level, std::string_view text) override;
    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t Count(LogLevel level, std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace Orvane
