/*
 * Writes runtime events as single text lines and passes the same events to an optional listener.
 * One shared State holds the switch, stream, clock and listener. While printing is on, a log sink
 * sends log messages through emit too, so they also reach the listener.
 */
#include "engine/core/trace.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "engine/core/log.h"

namespace ob::trace {
namespace {
struct State {
    bool enabled = false;
    std::ostream* stream = &std::cout;
    std::function<void(double&, long&)> clock;
    int logSink = 0;
    std::function<void(std::string_view)> listener;
};
State& state() {
    // Built on first use, so it is ready even for calls made during static initialization.
    static State s;
    return s;
}
}  // namespace

void setEnabled(bool on) {
    State& s = state();
    // Without this check, a second setEnabled(true) would add another sink and lose the first
    // one's id.
    if (on == s.enabled) return;
    s.enabled = on;
    if (on) {
        s.logSink = log::addSink([](LogLevel level, std::string_view text) {
            if (level >= LogLevel::Info)
                emit(std::string("log ") + logLevelName(level) + " " + std::string(text));
        });
    } else {
        log::removeSink(s.logSink);
        s.logSink = 0;
    }
}

bool enabled() { return state().enabled || state().listener; }
void setListener(std::function<void(std::string_view)> listener) { state().listener = std::move(listener); }
void setStream(std::ostream* stream) { state().stream = stream ? stream : &std::cout; }
void setClock(std::function<void(double&, long&)> clock) { state().clock = std::move(clock); }

void emit(std::string_view what) {
    State& s = state();
    // The listener gets the text with its line breaks unescaped, even when printing is off.
    if (s.listener) s.listener(what);
    if (!s.enabled) return;
    double t = 0;
    long f = 0;
    // With no clock set, lines carry t=0.000 f=0.
    if (s.clock) s.clock(t, f);
    char head[64];
    std::snprintf(head, sizeof head, "trace t=%.3f f=%ld ", t, f);
    *s.stream << head;
    // One event, one line: a multi-line message (an SQLite integrity report) keeps its breaks as \n.
    for (char c : what) {
        if (c == '\n') {
            *s.stream << "\\n";
        } else if (c == '\r') {
            *s.stream << "\\r";
        } else {
            *s.stream << c;
        }
    }
    *s.stream << '\n' << std::flush;
}

}  // namespace ob::trace
