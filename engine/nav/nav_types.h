#pragma once
// Plain results the navigation service hands out: path status, paths, off-mesh link data, sample hits.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/ref.h"

namespace ob {

class OffMeshLink;

enum class NavMeshPathStatus {
    PathComplete,  ///< the path ends at the destination
    PathPartial,   ///< the destination cannot be reached: the path ends at the nearest reachable point
    PathInvalid,   ///< no path (no navmesh, agent or destination off the mesh)
};

/// How a link came to be. Every link here is placed by hand (an OffMeshLink component).
enum class OffMeshLinkType { LinkTypeManual, LinkTypeDropDown, LinkTypeJumpAcross };

/// A path as a list of corners in world space, metres, from the agent to the path's end.
struct NavMeshPath {
    std::vector<glm::vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
};

/// The off-mesh link an agent stands on. Positions are on the walkable surface, in the direction of
/// travel: startPos is the end the agent entered at, endPos the end it will leave at.
struct OffMeshLinkData {
    bool valid = false;            ///< false when the agent stands on no link
    bool activated = false;        ///< the link's `activated` flag when it was reached
    Ref<OffMeshLink> offMeshLink;  ///< the placed link component (empty once it is destroyed)
    OffMeshLinkType linkType = OffMeshLinkType::LinkTypeManual;
    glm::vec3 startPos{0.0f};
    glm::vec3 endPos{0.0f};
};

/// Result of a nearest-point query.
struct NavMeshHit {
    bool hit = false;
    glm::vec3 position{0.0f};  ///< nearest walkable point, metres
    float distance = 0.0f;     ///< from the query point to position, metres
};

/// An agent's slot in a NavWorld: index plus generation, so a released slot reads as invalid even after
/// another agent takes it over. `world` tells the worlds of different engines apart.
struct NavAgentId {
    uint32_t world = 0;
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return world != 0; }
};

}  // namespace ob
