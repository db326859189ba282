/*
 * Draws one zombie's navigation and sight as debug lines. Path and target line come from a copy of
 * the agent's path, the view cone from the sight record; without a sight record the first two are
 * still drawn.
 */
#include "game/zombie/draw_gizmos.h"

#include "engine/core/math.h"
#include "engine/render/debug_lines.h"
#include "game/zombie/zedra_zombie_state_manager.h"
#include "game/zombie/zombie_sight.h"

void DrawGizmos::DrawAIGizmos(ob::NavMeshAgent* agent, const ZombieSightBehaviour* sight) {
    ob::DebugLines& lines = ob::DebugLines::instance();
    if (!agent || !lines.enabled()) return;  // the path copy below is for development views only
    const ob::NavMeshPath path = agent->path();
    if (drawPathToCurrentTarget)
        for (std::size_t k = 1; k < path.corners.size(); ++k)
            lines.add(path.corners[k - 1], path.corners[k], pathGizmoColor);
    const ob::Transform& self = agent->transform();
    if (drawLineToCurrentTarget && !path.corners.empty())
        lines.add(self.position(), path.corners.back(), lineGizmoColor);
    if (!sight || sight->Angle <= 0.0f) return;
    // The view cone: its two edges at the sight range, and the arc between them.
    const glm::vec3 eye = self.position() + glm::vec3(0, 1.5f, 0);
    const ob::Color cone{1.0f, 0.85f, 0.2f, 1.0f};
    constexpr int kArc = 8;
    glm::vec3 prev = eye + sight->DirFromAngle(-sight->Angle / 2.0f, false) * sight->Range;
    lines.add(eye, prev, cone);
    for (int k = 1; k <= kArc; ++k) {
        // Angle is the full width of the cone. For 90 the arc starts at -45 and advances 11.25 per
        // step, reaching +45 at k = 8.
        const float a = -sight->Angle / 2.0f + sight->Angle * float(k) / kArc;
        const glm::vec3 p = eye + sight->DirFromAngle(a, false) * sight->Range;
        lines.add(prev, p, cone);
        prev = p;
    }
    lines.add(eye, prev, cone);
}
