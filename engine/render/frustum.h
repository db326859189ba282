#pragma once
// View volumes for culling, from a GL clip-space matrix.
#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace ob {

struct Frustum {
    glm::vec4 planes[6];  ///< inward-facing: dot(n, p) + d >= 0 inside

    /// The six planes of clip-space matrix m (−w <= x, y, z <= w).
    static Frustum fromMatrix(const glm::mat4& m);
    /// False only when the box lies wholly outside one plane (conservative).
    bool intersects(const Bounds& box) const;
};

}  // namespace ob
