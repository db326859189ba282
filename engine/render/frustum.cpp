/*
 * Builds six clip planes from a matrix and tests boxes against them, in whatever space the matrix
 * maps from.
 */
#include "engine/render/frustum.h"

namespace ob {

Frustum Frustum::fromMatrix(const glm::mat4& m) {
    // Gribb & Hartmann: each plane is the fourth row plus or minus another row.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum f;
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    for (glm::vec4& p : f.planes) {
        const float len = glm::length(glm::vec3(p));
        if (len > 0.0f) p /= len;
    }
    return f;
}

bool Frustum::intersects(const Bounds& box) const {
    const glm::vec3 c = box.center(), e = box.extents();
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        // The box's half-width along n. With n = (1, 0, 0), w = 5 and extents of 1, a box centred
        // at x = -7 gives -2 < -1 and is outside.
        const float reach = glm::dot(glm::abs(n), e);
        if (glm::dot(n, c) + p.w < -reach) return false;
    }
    return true;
}

}  // namespace ob
