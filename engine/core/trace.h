#pragma once
// The --trace stream: one stable line per runtime event on standard output, for QA scripts:
//   trace t=<real seconds, 3 decimals> f=<frame> <what>
#include <functional>
#include <iosfwd>
#include <string_view>

namespace ob::trace {

/// Off by default. Turning it on also mirrors log lines at info and above as "log <level> <text>".
void setEnabled(bool enabled);
/// Lines are printed, or a listener wants them: callers build a line only when this is true.
bool enabled();

/// One in-process reader of every line's `what` (the autoplay bot counts shots and kills with it),
/// whether or not lines are printed. An empty function removes it.
void setListener(std::function<void(std::string_view what)> listener);

/// Where lines go; standard output unless a test redirects them.
void setStream(std::ostream* stream);

/// The running engine tells the trace its real time and frame count.
void setClock(std::function<void(double& realSeconds, long& frame)> clock);

/// Writes one line when the trace is on; line breaks inside `what` are written as \n and \r. `what` is e.g.
/// "raise Menu", "scene Boot", "pref gameCash=1000".
void emit(std::string_view what);

}  // namespace ob::trace
