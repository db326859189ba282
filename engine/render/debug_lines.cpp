/*
 * Keeps one shared list of timed line segments, each stamped with the unscaled time at which it
 * ends, so slowing the game doesn't make them last longer.
 */
#include "engine/render/debug_lines.h"

#include "engine/core/engine.h"

namespace ob {

namespace {
double realNow() {
    Engine* e = Engine::currentOrNull();
    return e ? e->time().unscaledTime : 0.0;
}
}  // namespace

DebugLines& DebugLines::instance() {
    static DebugLines lines;
    return lines;
}

void DebugLines::add(const glm::vec3& from, const glm::vec3& to, const Color& color, float seconds) {
    if (!enabled_) return;
    lines_.push_back({from, to, color, realNow() + double(seconds > 0.0f ? seconds : 0.0f)});
}

void DebugLines::addPath(const std::vector<glm::vec3>& points, const Color& color, float seconds) {
    for (std::size_t i = 1; i < points.size(); ++i) add(points[i - 1], points[i], color, seconds);
}

void DebugLines::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) lines_.clear();
}

void DebugLines::expire(double now) {
    // A line added at 4.0 for zero seconds has until = 4.0, and <= removes it even when now is
    // still 4.0.
    std::erase_if(lines_, [now](const DebugLine& l) { return l.until <= now; });
}

void debugLine(const glm::vec3& from, const glm::vec3& to, const Color& color, float seconds) {
    DebugLines::instance().add(from, to, color, seconds);
}

}  // namespace ob
