#pragma once
// The world's conventions in one place: +X right, +Y up, +Z forward (left-handed), angles in degrees.
// A positive yaw turns right, a positive pitch looks down; Euler angles apply roll (Z), pitch (X), then
// yaw (Y), each about the world axes.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ob {

inline constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kWorldRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kWorldForward{0.0f, 0.0f, 1.0f};

/// t limited to [0, 1].
float clamp01(float t);
/// a + (b − a)·t with t clamped to [0, 1].
float lerp(float a, float b, float t);
/// a + (b − a)·t for any t (extrapolates).
float lerpUnclamped(float a, float b, float t);
/// Component-wise lerp with t clamped to [0, 1].
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
/// Where v lies between a and b as a fraction, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float v);

/// Steps from current toward target by at most maxDelta, never past it. A negative maxDelta moves away.
float moveTowards(float current, float target, float maxDelta);
/// Moves the point in a straight line toward target by at most maxDelta (metres), never past it.
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

/// True when a and b differ by at most `tolerance` relative to their size (absolute below 1).
bool approximately(float a, float b, float tolerance = 1e-5f);

/// Unsigned angle between two directions in degrees, 0..180; 0 when either is a zero vector.
float angleBetween(const glm::vec3& a, const glm::vec3& b);
/// angleBetween with the sign of dot(cross(from, to), axis): with axis = up, a direction on the right of
/// `from` is positive.
float signedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
/// t wrapped into [0, length); length must be > 0 (0 is returned otherwise).
float repeat(float t, float length);
/// Signed shortest turn from currentDeg to targetDeg, in (−180, 180].
float deltaAngle(float currentDeg, float targetDeg);

/// Critically damped spring toward target, reaching it in about smoothTime seconds (clamped to
/// >= 0.0001) and never overshooting. `velocity` belongs to the caller and carries over between calls;
/// maxSpeed (units per second) caps the speed; dt <= 0 leaves everything unchanged.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
/// smoothDamp for points: maxSpeed caps the length of the velocity; no overshoot past target.
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float dt);
/// smoothDamp for angles in degrees, taking the shortest way round. The result is not wrapped.
float smoothDampAngle(float currentDeg, float targetDeg, float& velocity, float smoothTime, float maxSpeed,
                      float dt);

/// Rotation from Euler degrees (x pitch, y yaw, z roll): roll, then pitch, then yaw about the world axes.
glm::quat eulerToQuat(const glm::vec3& eulerDeg);
/// Euler degrees of a rotation, each in [0, 360). Near straight up/down the roll is folded into the yaw
/// (z = 0), which gives the same rotation.
glm::vec3 quatToEuler(const glm::quat& q);
/// Rotation whose +Z points along forward and whose +Y is as close to `up` as possible. A zero forward
/// gives identity; a forward parallel to up picks another up (keeping +X right for straight up/down).
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = kWorldUp);
/// Horizontal unit direction of a yaw in degrees: 0 is (0, 0, 1), 90 is (1, 0, 0).
glm::vec3 directionFromYaw(float yawDeg);

}  // namespace ob
