#pragma once
// The trace lines every PrefStore writes on a set; shared so all stores print values the same way.
#include <string>
#include <string_view>

namespace ob::prefs {

/// The shortest decimal text that reads back as the same float: 0.5, 1, 0.75, 0.1, 1e-07.
std::string floatText(float value);

/// Trace "pref <key>=<value>"; no-ops while the trace is off.
void traceSetInt(std::string_view key, int value);
void traceSetFloat(std::string_view key, float value);
void traceSetString(std::string_view key, std::string_view value);

}  // namespace ob::prefs
