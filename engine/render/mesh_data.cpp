/*
 * Computes boxes for meshes, checks that their arrays agree, and builds flat-shaded meshes from
 * loose triangles.
 */
#include "engine/render/mesh_data.h"

#include <algorithm>

namespace ob {

Bounds Bounds::transformed(const glm::mat4& m) const {
    // Arvo: the new extents are the absolute matrix applied to the old ones.
    const glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
    const glm::vec3 e = extents();
    glm::vec3 ne(0.0f);
    // A quarter turn about Z swaps the first two extents: (1, 2, 3) becomes (2, 1, 3). Absolute
    // values stop negative matrix entries from shrinking the box.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) ne[row] += std::abs(m[col][row]) * e[col];
    return {c - ne, c + ne};
}

Bounds MeshData::bounds() const {
    // Without this return, positions[0] below would read past an empty vector.
    if (positions.empty()) return {};
    Bounds b{positions[0], positions[0]};
    for (const glm::vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

bool MeshData::valid() const {
    if (normals.size() != positions.size()) return false;
    if (!colors.empty() && colors.size() != positions.size()) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < positions.size(); });
}

MeshData meshFromTriangles(const std::vector<glm::vec3>& tris, const glm::vec4& color) {
    MeshData m;
    // Rounds down to whole triangles, so 7 vertices give 6 and the last one is dropped.
    const std::size_t n = tris.size() / 3 * 3;
    m.positions.reserve(n);
    m.normals.reserve(n);
    for (std::size_t i = 0; i < n; i += 3) {
        glm::vec3 normal = glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]);
        const float len = glm::length(normal);
        // A triangle with no area has a zero cross product; dividing by its length would give NaN
        // normals, so it gets straight up.
        normal = len > 0.0f ? normal / len : glm::vec3(0, 1, 0);
        for (std::size_t k = 0; k < 3; ++k) {
            m.indices.push_back(uint32_t(m.positions.size()));
            m.positions.push_back(tris[i + k]);
            m.normals.push_back(normal);
        }
    }
    m.colors.assign(m.positions.size(), color);
    return m;
}

}  // namespace ob
