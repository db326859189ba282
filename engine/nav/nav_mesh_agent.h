#pragma once
// An agent that walks its object over the navmesh: give it a destination and it plans a path, steers
// along it, keeps apart from other agents and moves the object along the walkable surface (the
// object's pivot sits baseOffset above it). Moves happen in physics steps (NavWorld).
//
// Off-mesh links are not crossed on their own unless autoTraverseOffMeshLink is set: an agent that
// reaches one stops, reports isOnOffMeshLink() and currentOffMeshLinkData(), leaves its object alone
// (the game moves it across) and waits for completeOffMeshLink(), after which it continues its path
// from the link's far end.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/nav/nav_types.h"

namespace ob {

class NavMeshAgent : public Component {
public:
    // --- settings: read every physics step, so they may change at any time ---
    float speed = 3.5f;             ///< [Units: m/s] [Limit: >= 0] top speed along the path
    float angularSpeed = 120.0f;    ///< [Units: degrees/s] [Limit: >= 0] turn rate toward the motion
    float acceleration = 8.0f;      ///< [Units: m/s²] [Limit: > 0] speeding up and braking
    float stoppingDistance = 0.0f;  ///< [Units: m] [Limit: >= 0] stops this far before the destination
    float baseOffset = 0.0f;        ///< [Units: m] height of the object's pivot above the surface
    float radius = 0.5f;     ///< [Units: m] [Limit: > 0, <= NavWorldDef::maxAgentRadius] keeps others off
    float height = 2.0f;     ///< [Units: m] [Limit: > 0]
    bool isStopped = false;  ///< true: brakes and stands, keeping its path; false: walks on
    bool autoTraverseOffMeshLink = false;  ///< true: crosses links by itself, in a straight line at speed
    bool updatePosition = true;            ///< false: simulates but leaves the object's position alone
    bool updateRotation = true;            ///< false: leaves the object's rotation alone

    // --- destinations and paths ---
    /// Plans a path to the walkable point nearest `target` (world, metres) and starts walking it.
    /// False when there is no navmesh, the agent is not on it, or no walkable point is near the
    /// target; the path is then invalid (the target is kept and planned once the agent is placed).
    /// On an off-mesh link the new path starts at the link's far end, once the link is completed.
    bool setDestination(const glm::vec3& target);
    /// The target last given to setDestination, as given (not moved onto the mesh).
    glm::vec3 destination() const;
    /// Drops the path; the agent brakes and stands.
    void resetPath();
    /// Metres left along the path to its end (the destination, or the partial path's end); 0 with no
    /// path.
    float remainingDistance() const;
    bool hasPath() const;
    /// True while a destination waits to be planned (navmesh not there yet, agent not yet placed).
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    /// True when the navmesh or a link changed under the path and it has not been planned again yet.
    bool isPathStale() const;
    /// Corners from the agent's position to the path's end (link ends included) and the status.
    NavMeshPath path() const;

    // --- motion ---
    /// Actual velocity, m/s.
    glm::vec3 velocity() const;
    /// Velocity the agent wants this step (path direction after avoidance), m/s.
    glm::vec3 desiredVelocity() const;
    /// Puts the agent (and its object) at the walkable point nearest `position` at once, dropping its
    /// path and any link it stood on. False (nothing moves) when no walkable point is near.
    bool warp(const glm::vec3& position);
    /// True when the agent stands on the navmesh.
    bool isOnNavMesh() const;

    // --- off-mesh links ---
    bool isOnOffMeshLink() const;
    /// The link the agent stands on; `valid` is false when it stands on none.
    OffMeshLinkData currentOffMeshLinkData() const;
    /// Ends the link the agent stands on: it goes on from the link's far end toward its destination.
    /// Nothing happens when it stands on no link.
    void completeOffMeshLink();

    /// Takes a slot in the engine's NavWorld; the agent is placed on the mesh at its next step.
    void onEnable() override;
    /// Gives the slot back (path, link and motion are forgotten).
    void onDisable() override;

    /// Registers "NavMeshAgent" with its settings and the operations ResetPath and CompleteOffMeshLink.
    static void registerType();

    // Internal: the agent's slot in its engine's NavWorld.
    NavAgentId slotId() const { return slot_.id; }

private:
    // A copied agent (instantiate) gets its own slot when it is enabled, never the original's.
    struct Slot {
        NavAgentId id;
        Slot() = default;
        Slot(const Slot&) {}
        Slot& operator=(const Slot&) {
            id = {};
            return *this;
        }
    };
    Slot slot_;
};

}  // namespace ob
