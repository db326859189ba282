#pragma once
// Private: exact tests on the primitives colliders are made of (boxes, spheres, capsules), used by rays,
// sphere overlaps and trigger contacts. Each primitive sits in its own frame: a box centred on the origin,
// a capsule (a sphere is one with no segment) along Y from -halfSegment to +halfSegment.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ob::phys {

struct Pose {
    glm::vec3 p{0.0f};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 apply(const glm::vec3& v) const { return p + q * v; }
    glm::vec3 applyInverse(const glm::vec3& v) const { return glm::conjugate(q) * (v - p); }
    glm::vec3 rotateInverse(const glm::vec3& v) const { return glm::conjugate(q) * v; }
};
inline Pose operator*(const Pose& a, const Pose& b) { return {a.p + a.q * b.p, a.q * b.q}; }
inline Pose inverse(const Pose& a) {
    glm::quat c = glm::conjugate(a.q);
    return {c * -a.p, c};
}

enum class PrimKind { Empty, Box, Sphere, Capsule, Mesh };

struct Prim {
    PrimKind kind = PrimKind::Empty;
    glm::vec3 half{0.0f};      ///< box half extents
    float radius = 0.0f;       ///< sphere, capsule
    float halfSegment = 0.0f;  ///< capsule: half the length of its inner segment
    bool round() const { return kind == PrimKind::Sphere || kind == PrimKind::Capsule; }
    /// Volume, for the centre of mass of a body made of several primitives.
    float volume() const;
};

/// World axis-aligned bounds.
void primBounds(const Prim& prim, const Pose& pose, glm::vec3& lo, glm::vec3& hi);
/// Strictly inside (a point on the surface is outside).
bool pointInside(const Prim& prim, const Pose& pose, const glm::vec3& point);
/// Ray (unit `dir`) entering the primitive within [0, maxT]: distance and outward normal. A ray that
/// starts inside does not hit.
bool rayHit(const Prim& prim, const Pose& pose, const glm::vec3& origin, const glm::vec3& dir, float maxT,
            float& t, glm::vec3& normal);
/// Touches or overlaps the sphere.
bool touchesSphere(const Prim& prim, const Pose& pose, const glm::vec3& centre, float radius);
/// The two primitives touch or overlap (boxes, spheres and capsules; anything else never does).
bool primsOverlap(const Prim& a, const Pose& pa, const Prim& b, const Pose& pb);
/// Closest point of the primitive's surface or inside to `point` (the point itself when inside).
glm::vec3 closestPoint(const Prim& prim, const Pose& pose, const glm::vec3& point);

}  // namespace ob::phys
