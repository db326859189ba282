#pragma once
// The --trace stream: one stable line per runtime event on standard output, for QA scripts:
//   trace t=<real seconds, 3 decimals> f=<frame> <what>
#include <functional>
#include <iosfwd>
#include <string_view>

namespace ob::trace {

/// Off by default. Turning it on also mirrors log lines at info and above as "log <level> <text>".
void setEnabled(bool enabled);
bool enabled();

/// Where lines go; standard output unless a test redirects them.
void setStream(std::ostream* stream);

/// The running engine tells the trace its real time and frame count.
void setClock(std::function<void(double& realSeconds, long& frame)> clock);

/// Writes one line when the trace is on; line breaks inside `what` are written as \n and \r. `what` is e.g. "raise Menu", "scene Boot", "pref gameCash=1000".
void emit(std::string_view what);

}  // namespace ob::trace
