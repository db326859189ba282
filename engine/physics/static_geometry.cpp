/*
 * Turns the blocks and optional mesh of a level object into world-space triangles, and finds the
 * block a point stands on. Both read the component's own lists directly and keep no cache, so an
 * edit shows in the next call. Enabling hands the component to the physics world and disabling
 * takes it back. The fields are also registered by name for reflection.
 */
#include "engine/physics/static_geometry.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/world_impl.h"
#include "engine/reflect/registry.h"

namespace ob {

namespace {
// Corners of a unit cube and its 12 triangles, wound counter-clockwise seen from outside.
constexpr glm::vec3 kCorners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                   {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                   {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
constexpr int kCubeTriangles[36] = {0, 2, 1, 0, 3, 2,   // -Z
                                    4, 5, 6, 4, 6, 7,   // +Z
                                    0, 4, 7, 0, 7, 3,   // -X
                                    1, 2, 6, 1, 6, 5,   // +X
                                    3, 7, 6, 3, 6, 2,   // +Y
                                    0, 1, 5, 0, 5, 4};  // -Y
}  // namespace

// Appends to out without clearing it. A box gives 36 vertices, all six faces even when only
// walkable parts are wanted, while the mesh is taken or left as a whole.
void StaticGeometry::appendWorldTriangles(std::vector<glm::vec3>& out, bool walkableOnly) const {
    const Transform& t = transform();
    for (const StaticBox& b : boxes) {
        if (walkableOnly && !b.walkable) continue;
        glm::quat r = eulerToQuat(b.rotation);
        // The order matters: the unit corner is sized, turned about the box's own centre, moved to
        // that centre, and then taken through the object's transform.
        for (int i : kCubeTriangles) out.push_back(t.transformPoint(b.center + r * (kCorners[i] * b.size)));
    }
    if (walkableOnly && !meshWalkable) return;
    // Writing the bound as i + 2 keeps an empty list from wrapping below zero, and one or two
    // leftover indices are ignored.
    for (std::size_t i = 0; i + 2 < meshIndices.size(); i += 3) {
        auto valid = [&](int idx) { return idx >= 0 && std::size_t(idx) < meshVertices.size(); };
        // One bad index drops the whole triangle, so the output stays in groups of three.
        if (!valid(meshIndices[i]) || !valid(meshIndices[i + 1]) || !valid(meshIndices[i + 2])) continue;
        for (std::size_t k = 0; k < 3; ++k)
            out.push_back(t.transformPoint(meshVertices[std::size_t(meshIndices[i + k])]));
    }
}

void StaticGeometry::onEnable() {
    if (Engine* e = gameObject().engine()) PhysicsWorld::of(*e).impl().addLevel(*this);
}

void StaticGeometry::onDisable() {
    // The world may already be gone, so the lookup can yield null and there is then nothing to
    // remove.
    if (Engine* e = gameObject().engine())
        if (PhysicsWorld* w = PhysicsWorld::find(*e)) w->impl().removeLevel(*this);
}

void StaticGeometry::registerType() {
    // Describes the element type of the component's boxes field. A member added to StaticBox
    // reaches the registry only through a line here.
    registerRecord<StaticBox>("StaticBox")
        .field("center", &StaticBox::center)
        .field("size", &StaticBox::size)
        .field("rotation", &StaticBox::rotation)
        .field("surface", &StaticBox::surface)
        .field("walkable", &StaticBox::walkable);
    registerComponent<StaticGeometry>("StaticGeometry")
        .field("boxes", &StaticGeometry::boxes)
        .field("meshVertices", &StaticGeometry::meshVertices)
        .field("meshIndices", &StaticGeometry::meshIndices)
        .field("meshWalkable", &StaticGeometry::meshWalkable);
}

}  // namespace ob

namespace ob {

// The result points into boxes, so it holds until that list is changed.
const StaticBox* StaticGeometry::boxUnder(const glm::vec3& worldPoint, float tolerance) const {
    const glm::vec3 local = glm::vec3(transform().worldToLocalMatrix() * glm::vec4(worldPoint, 1.0f));
    const StaticBox* best = nullptr;
    float bestTop = 0.0f;
    for (const StaticBox& b : boxes) {
        // Most blocks stand square; turning by the identity changes nothing, so skip making it.
        const glm::vec3 p = b.rotation == glm::vec3(0.0f)
                                ? local - b.center
                                : glm::inverse(eulerToQuat(b.rotation)) * (local - b.center);
        const glm::vec3 half = 0.5f * b.size;
        // Tolerance applies to height alone; the sides are exact. With a height of 2 the top is at
        // p.y = 1, so 1.05 passes at a tolerance of 0.1 and 1.2 does not.
        if (std::fabs(p.x) > half.x || std::fabs(p.z) > half.z || std::fabs(p.y - half.y) > tolerance)
            continue;
        const float top = b.center.y + half.y;
        // The strict comparison keeps the earlier box when two tops are equally high.
        if (!best || top > bestTop) {
            best = &b;
            bestTop = top;
        }
    }
    return best;
}

}  // namespace ob
