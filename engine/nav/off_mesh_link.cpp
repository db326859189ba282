/*
 * Tells the engine's navigation service that its mesh is out of date whenever a link is switched
 * on or off, and registers the link's fields.
 */
#include "engine/nav/off_mesh_link.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_world.h"
#include "engine/reflect/registry.h"

namespace ob {

namespace {
// Uses find, not of, so a link never creates the service; one made later starts out dirty anyway.
void linksChanged(Component& c) {
    if (Engine* e = c.gameObject().engine())
        if (NavWorld* w = NavWorld::find(*e)) w->invalidate();
}
}  // namespace

void OffMeshLink::onEnable() { linksChanged(*this); }
void OffMeshLink::onDisable() { linksChanged(*this); }

void OffMeshLink::registerType() {
    registerComponent<OffMeshLink>("OffMeshLink")
        .field("startTransform", &OffMeshLink::startTransform)
        .field("endTransform", &OffMeshLink::endTransform)
        .field("biDirectional", &OffMeshLink::biDirectional)
        .field("activated", &OffMeshLink::activated)
        .field("costOverride", &OffMeshLink::costOverride);
}

}  // namespace ob
