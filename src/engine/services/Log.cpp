/*
 * Keeps each written line in memory, then echoes it to stderr if its level is high enough, then
 * passes it to the log file if one is open. Trouble with the file does not stop the other two; it
 * is remembered as text until a line gets through.
 */
#include "engine/services/Log.h"

#include <cerrno>
#include <cstring>

namespace hv {

const char* logLevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "";
}

Log::Log() = default;

Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::write(LogLevel level, const std::string& text) {
    entries_.push_back({level, text});
    if (echo_ && level >= echoLevel_) std::fprintf(stderr, "[%s] %s\n", logLevelName(level), text.c_str());
    writeFileOnly(level, text);
}

void Log::writeFileOnly(LogLevel level, const std::string& text) {
    if (file_) {
        const bool written = std::fprintf(file_, "[%s] %s\n", logLevelName(level), text.c_str()) >= 0;
        // Flushing after every line lets the log survive a crash of the program. The error flag is
        // cleared so that the next line starts afresh.
        if (std::fflush(file_) != 0 || !written) {
            fileError_ = std::strerror(errno);
            std::clearerr(file_);
        } else {
            fileError_.clear();
        }
    }
}

bool Log::contains(const std::string& part) const {
    for (const auto& e : entries_)
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

bool Log::openFile(const std::string& path) {
    // The old file is closed first, so when the new one cannot be opened the log goes on without a
    // file.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

}  // namespace hv
