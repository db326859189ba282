#pragma once
// The zombie's debug lines (F4): its path, its line to the target and its view cone.
#include "engine/nav/nav_mesh_agent.h"
#include "engine/reflect/color.h"

struct ZombieSightBehaviour;

struct DrawGizmos {
    bool drawPathToCurrentTarget = true;
    ob::Color pathGizmoColor{0.0f, 1.0f, 1.0f, 1.0f};
    bool drawLineToCurrentTarget = true;
    ob::Color lineGizmoColor{0.0f, 1.0f, 0.0f, 1.0f};

    /// Nothing unless debug lines are switched on.
    void DrawAIGizmos(ob::NavMeshAgent* agent, const ZombieSightBehaviour* sight = nullptr);
};
