#pragma once
// Lines for development views (agents' paths, rays), drawn over the world while switched on. The
// platform toggles them with F4. While off, added lines are dropped, so leaving calls in costs little.
#include <glm/glm.hpp>
#include <vector>

#include "engine/reflect/color.h"

namespace ob {

struct DebugLine {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    Color color;
    double until = 0.0;  ///< real seconds since start; drawn at least once
};

class DebugLines {
public:
    static DebugLines& instance();

    /// A world-space line kept for `seconds` of real time (0: the next frame drawn only).
    void add(const glm::vec3& from, const glm::vec3& to, const Color& color, float seconds = 0.0f);
    /// Lines through the points in order.
    void addPath(const std::vector<glm::vec3>& points, const Color& color, float seconds = 0.0f);

    /// Off by default; switching off drops every line.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void toggle() { setEnabled(!enabled_); }

    const std::vector<DebugLine>& lines() const { return lines_; }
    /// Drops lines that ran out at real time `now`; the renderer calls this after each frame.
    void expire(double now);
    void clear() { lines_.clear(); }

private:
    DebugLines() = default;
    std::vector<DebugLine> lines_;
    bool enabled_ = false;
};

/// Shorthand for DebugLines::instance().add.
void debugLine(const glm::vec3& from, const glm::vec3& to, const Color& color, float seconds = 0.0f);

}  // namespace ob
