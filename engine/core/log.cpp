/*
 * Filters log messages by level and hands them to standard error and to the added sinks. The
 * settings and the sink list live in one shared State, which write() consults for each message.
 * Capture is itself a sink, registered for as long as it lives.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace ob {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Off:
            return "off";
    }
    return "?";
}

bool parseLogLevel(std::string_view text, LogLevel& out) {
    // Compares against the printed names, so parsing and printing cannot drift apart. The match is
    // exact, and `out` is untouched on failure.
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Off}) {
        if (text == logLevelName(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

namespace log {
namespace {
struct State {
    std::mutex mutex;  // SDK callbacks may log from their own threads
    LogLevel level = LogLevel::Info;
    bool console = true;
    int nextId = 1;
    std::vector<std::pair<int, Sink>> sinks;
};
State& state() {
    // Built on first use, so logging works even from another file's static initialiser.
    static State s;
    return s;
}
}  // namespace

void setLevel(LogLevel level) { state().level = level; }
LogLevel level() { return state().level; }
void setConsoleEnabled(bool enabled) { state().console = enabled; }

void write(LogLevel level, std::string_view message) {
    State& s = state();
    // At Warning (2), an Info message (1) is dropped. The second test is needed because an Off
    // message would pass a threshold of Off (4 < 4 is false).
    if (level < s.level || level == LogLevel::Off) return;
    std::vector<std::pair<int, Sink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.console) {
            // A string_view need not end in a null, so the length is passed along.
            std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), int(message.size()), message.data());
        }
        sinks = s.sinks;  // a sink may add or remove sinks
    }
    // Runs with the lock released: the mutex is not recursive, and a sink that logs would
    // otherwise block on it.
    for (auto& [id, sink] : sinks) sink(level, message);
}

int addSink(Sink sink) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void removeSink(int id) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

Capture::Capture() {
    // The sink holds `this`, so a Capture must stay at one address and unregister on destruction.
    id_ = addSink([this](LogLevel level, std::string_view text) {
        lines_.push_back(std::string(logLevelName(level)) + " " + std::string(text));
    });
}
Capture::~Capture() { removeSink(id_); }

bool Capture::contains(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace log
}  // namespace ob
