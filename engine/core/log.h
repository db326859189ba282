#pragma once
// Engine log: one line per message, with a level. Debug lines are hidden unless the level is lowered.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace ob {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

/// "debug", "info", "warning", "error".
const char* logLevelName(LogLevel level);
/// Parses a level name (as printed by logLevelName, or "off"); false for anything else.
bool parseLogLevel(std::string_view text, LogLevel& out);

namespace log {

using Sink = std::function<void(LogLevel, std::string_view)>;

/// Messages below this level are dropped before they reach any sink. Default: Info.
void setLevel(LogLevel level);
LogLevel level();

/// Writes one message to every sink (the standard-error sink and any added ones).
void write(LogLevel level, std::string_view message);

/// Extra sinks, for tests and the trace. Returns an id for removeSink.
int addSink(Sink sink);
void removeSink(int id);
/// Turns the standard-error sink off (tests that capture lines keep the console quiet).
void setConsoleEnabled(bool enabled);

template <class... Args>
std::string concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

template <class... Args>
void debug(const Args&... args) {
    if (level() <= LogLevel::Debug) write(LogLevel::Debug, concat(args...));
}
template <class... Args>
void info(const Args&... args) {
    if (level() <= LogLevel::Info) write(LogLevel::Info, concat(args...));
}
template <class... Args>
void warning(const Args&... args) {
    if (level() <= LogLevel::Warning) write(LogLevel::Warning, concat(args...));
}
template <class... Args>
void error(const Args&... args) {
    if (level() <= LogLevel::Error) write(LogLevel::Error, concat(args...));
}

/// Captures every line written while it lives; for tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    /// True when some captured line contains the text.
    bool contains(std::string_view text) const;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    int id_;
    std::vector<std::string> lines_;
};

}  // namespace log
}  // namespace ob
