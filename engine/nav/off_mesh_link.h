#pragma once
// A hand-placed shortcut between two points of the walkable surface (a wall to vault, a ledge to drop
// from), baked into the navmesh. Agents do not cross it on their own: they stop at it and report it.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace ob {

class OffMeshLink : public Component {
public:
    Ref<Transform> startTransform;  ///< one end; dropped onto the walkable surface below when baked
    Ref<Transform> endTransform;    ///< the other end
    bool biDirectional = true;      ///< false: only from start to end
    /// Off: paths avoid the link; an agent already standing on it still reports it. Read every physics
    /// step, so it can change at any time without a new bake.
    bool activated = true;
    /// [Limit: < 0 = default cost 1, else >= 0] cost per metre of crossing, relative to walking.
    float costOverride = -1.0f;

    /// Enabling or disabling a link changes the navmesh: it is rebuilt on its next use.
    void onEnable() override;
    void onDisable() override;

    /// Registers "OffMeshLink" with the fields above.
    static void registerType();
};

}  // namespace ob
