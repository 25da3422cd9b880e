#pragma once
// The engine's log: info, warning and error lines. Every line is kept (tests and scenario scripts
// read them) and written to stderr (from a chosen level up) and to an optional log file.

#include <cstdio>
#include <string>
#include <vector>

namespace hv {

enum class LogLevel { Info, Warning, Error };

// "info", "warning" or "error", as the lines show it.
const char* logLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void write(LogLevel level, const std::string& text);
    const std::vector<LogEntry>& entries() const { return entries_; }
    bool contains(const std::string& part) const;
    void clear() { entries_.clear(); }

    // Also write to this file (appending). Returns false when it cannot be opened.
    bool openFile(const std::string& path);
    // A line for the log file alone (not kept, not echoed).
    void writeFileOnly(LogLevel level, const std::string& text);
    // Why the log file last failed to take a line (a full disk, ...); empty while it takes them.
    const std::string& fileError() const { return fileError_; }
    // Lines at or above this level go to stderr (default: info, so every line).
    void setEchoLevel(LogLevel level) { echoLevel_ = level; }
    void setEcho(bool on) { echo_ = on; }

    // Game code writes through these; they reach the running engine's log.
    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);

private:
    std::vector<LogEntry> entries_;
    std::FILE* file_ = nullptr;
    std::string fileError_;
    LogLevel echoLevel_ = LogLevel::Info;
    bool echo_ = true;
};

}  // namespace hv
