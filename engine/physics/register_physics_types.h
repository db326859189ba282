#pragma once
// Scene data for the physics components.

namespace ob {

/// Registers the physics components, each through its class's registerType; the colliders share their
/// Collider base's fields. Safe to call more than once.
void registerPhysicsTypes();

}  // namespace ob
