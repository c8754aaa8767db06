#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace apex {

enum class LogLevel { Info, Warning, Error };

// The engine's log: kept in memory for tests and the report, echoed to a file or stderr.
class Log {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    ~Log();
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // A receiver-less named message: an error line, counted apart for the report.
    void MissingReceiver(std::string_view text);

    const std::vector<Line>& Lines() const { return lines_; }
    int Count(LogLevel level) const;
    int MissingReceivers() const { return missingReceivers_; }
    bool Contains(std::string_view text) const;
    void Clear();

    // Echo every line to this file (appending); empty closes it.
    bool OpenFile(const std::string& path);
    void SetEcho(bool toStderr) { echo_ = toStderr; }

  private:
    std::vector<Line> lines_;
    int missingReceivers_ = 0;
    std::FILE* file_ = nullptr;
    bool echo_ = false;
};

}  // namespace apex
