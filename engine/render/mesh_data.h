#pragma once
// Triangle meshes as the renderer takes them: positions, normals and vertex colours, indexed.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace ob {

/// Axis-aligned box, metres.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    /// The box around this box moved by `m` (a rigid or scaled transform).
    Bounds transformed(const glm::mat4& m) const;
};

struct MeshData {
    std::vector<glm::vec3> positions;  ///< metres, local
    std::vector<glm::vec3> normals;    ///< unit length, one per position
    std::vector<glm::vec4> colors;     ///< RGBA 0..1, one per position; empty means white
    /// Three per triangle. cross(b − a, c − a) points out of the front face.
    std::vector<uint32_t> indices;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    /// The box around every position (zero box for an empty mesh).
    Bounds bounds() const;
    /// True when normals (and colours, if any) match the positions and every index is in range.
    bool valid() const;
};

/// A mesh from loose triangles (three vertices each) with face normals, one colour.
MeshData meshFromTriangles(const std::vector<glm::vec3>& triangleVertices,
                           const glm::vec4& color = glm::vec4(1.0f));

}  // namespace ob
