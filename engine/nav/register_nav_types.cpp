/*
 * Registers the navigation types with the reflection registry, for use in scene data.
 */
#include "engine/nav/register_nav_types.h"

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_settings.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/off_mesh_link.h"
#include "engine/reflect/registry.h"

namespace ob {

void registerNavTypes() {
    // Ends a repeated call here, before the same types are registered a second time.
    if (!Registry::instance().firstTime("nav")) return;
    NavMeshSettings::registerType();
    NavMeshSurface::registerType();
    OffMeshLink::registerType();
    NavMeshAgent::registerType();
}

}  // namespace ob
