/*
 * Writes one trace line for each preference set. The three trace functions turn their value into
 * text and share emitSet; each asks first whether tracing is on, so no text is built when it is
 * off.
 */
#include "engine/prefs/pref_trace.h"

#include <charconv>
#include <string>

#include "engine/core/trace.h"

namespace ob::prefs {
namespace {
void emitSet(std::string_view key, std::string_view value) {
    std::string line;
    // The 6 counts the five characters of "pref " and the "=".
    line.reserve(6 + key.size() + value.size());
    line.append("pref ").append(key).append("=").append(value);
    trace::emit(line);
}
}  // namespace

// Gives the shortest text that reads back as the same float: 0.1f becomes "0.1", not
// "0.100000001".
std::string floatText(float value) {
    char buf[32];
    // Without a format argument to_chars gives the shortest round-trip text.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

void traceSetInt(std::string_view key, int value) {
    if (!trace::enabled()) return;
    emitSet(key, std::to_string(value));
}

void traceSetFloat(std::string_view key, float value) {
    if (!trace::enabled()) return;
    emitSet(key, floatText(value));
}

void traceSetString(std::string_view key, std::string_view value) {
    if (!trace::enabled()) return;
    emitSet(key, value);
}

}  // namespace ob::prefs
