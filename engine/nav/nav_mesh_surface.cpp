/*
 * Registers the surface component by name, with its settings record as the one field.
 */
#include "engine/nav/nav_mesh_surface.h"

#include "engine/reflect/registry.h"

namespace ob {

void NavMeshSurface::registerType() {
    registerComponent<NavMeshSurface>("NavMeshSurface").field("settings", &NavMeshSurface::settings);
}

}  // namespace ob
