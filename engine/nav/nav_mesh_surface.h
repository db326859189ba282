#pragma once
// Scene data for the bake: a scene that carries one of these bakes with its settings instead of the
// NavWorld's defaults (the first one found counts).
#include "engine/core/component.h"
#include "engine/nav/nav_mesh_settings.h"

namespace ob {

class NavMeshSurface : public Component {
public:
    NavMeshSettings settings;

    /// Registers "NavMeshSurface" (field `settings`).
    static void registerType();
};

}  // namespace ob
