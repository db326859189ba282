#pragma once
// Builders for the primitive shapes everything in the game is made of. Every mesh is centred on the
// origin, closed (except the plane), with outward normals and cross(b − a, c − a) facing out.
#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"
#include "engine/render/mesh_store.h"

namespace ob {

enum class MeshKind { Box, Ramp, Plane, Sphere, Capsule, Cylinder, Custom };

/// Box of full extents `size` (metres): 24 vertices, 12 triangles.
MeshData makeBox(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));
/// Wedge filling the box `size`: its slope climbs from the bottom at −Z to the top at +Z.
/// 18 vertices, 8 triangles.
MeshData makeRamp(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));
/// One-sided quad in the XZ plane facing +Y, `size` = (x, z) extents: 4 vertices, 2 triangles.
MeshData makePlane(const glm::vec2& size, const glm::vec4& color = glm::vec4(1.0f));
/// UV sphere. segments (around, >= 3) and rings (pole to pole, >= 2):
/// (rings + 1)(segments + 1) vertices, 2·segments·(rings − 1) triangles.
MeshData makeSphere(float radius, int segments = 16, int rings = 8, const glm::vec4& color = glm::vec4(1.0f));
/// Capsule along Y: `height` is the whole length including both caps (at least 2 × radius).
/// 2(capRings + 1)(segments + 1) vertices, 4·segments·capRings triangles (capRings = max(2, segments / 4)),
/// less 2·segments when the body has no length.
MeshData makeCapsule(float radius, float height, int segments = 16, const glm::vec4& color = glm::vec4(1.0f));
/// Cylinder along Y with flat caps: 4·segments + 6 vertices, 4·segments triangles.
MeshData makeCylinder(float radius, float height, int segments = 16,
                      const glm::vec4& color = glm::vec4(1.0f));

/// A shape mesh shared by everything of the same kind and proportions, and the scale that gives it
/// `size` (the shape's bounding box, metres). Box, ramp, plane, sphere and cylinder share one unit mesh
/// each; capsules one per proportion (caps must stay round). Custom gives an empty handle.
struct ShapeMesh {
    MeshHandle mesh;
    glm::vec3 scale{1.0f};
};
ShapeMesh sharedShapeMesh(MeshKind kind, const glm::vec3& size, int segments = 16);

}  // namespace ob
