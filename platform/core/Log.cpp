/*
 * Keeps each message in memory and also writes it, with a prefix for its level, to the open file
 * and to stderr when those are set; counting and searching use only the memory.
 */
#include "platform/core/Log.h"

namespace apex {

namespace {
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        default:
            return "";
    }
}
}  // namespace

Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::Write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (file_) {
        // The precision is needed because a string_view need not end in a null character.
        std::fprintf(file_, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
        std::fflush(file_);
    }
    if (echo_) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
}

void Log::MissingReceiver(std::string_view text) {
    ++missingReceivers_;
    Error(text);
}

int Log::Count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_) n += l.level == level;
    return n;
}

bool Log::Contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    lines_.clear();
    missingReceivers_ = 0;
}

// The old file is closed first. If opening fails, file_ is null and later lines still reach
// memory.
bool Log::OpenFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return path.empty() || file_;
}

}  // namespace apex
