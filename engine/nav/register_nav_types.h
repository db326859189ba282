#pragma once

namespace ob {

/// Registers the navigation components and records for scene data: NavMeshAgent, OffMeshLink,
/// NavMeshSurface, NavMeshSettings (and its partition enumeration). Call once at start-up.
void registerNavTypes();

}  // namespace ob
