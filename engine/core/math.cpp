#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace ob {
namespace {

// Squared lengths below this count as zero vectors.
constexpr float kTinySquared = 1e-15f;
// Below this cos(pitch) (pitch within about 0.0006 degrees of straight up or down) yaw and roll can no
// longer be told apart.
constexpr double kGimbalLockCos = 1e-5;

// [0, 360): fmod keeps the sign (even of -0), and a tiny negative plus 360 can round to 360 itself.
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f || r == 0.0f) r = 0.0f;
    return r;
}

}  // namespace

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * clamp01(t); }

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    glm::vec3 diff = target - current;
    float dist2 = glm::dot(diff, diff);
    if (dist2 == 0.0f || (maxDelta >= 0.0f && dist2 <= maxDelta * maxDelta)) return target;
    return current + diff / std::sqrt(dist2) * maxDelta;
}

bool approximately(float a, float b, float tolerance) {
    float scale = std::max({1.0f, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= tolerance * scale;
}

float angleBetween(const glm::vec3& a, const glm::vec3& b) {
    if (glm::dot(a, a) < kTinySquared || glm::dot(b, b) < kTinySquared) return 0.0f;
    // atan2 stays accurate near 0 and 180 where acos of a rounded cosine does not.
    return glm::degrees(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)));
}

float signedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    float angle = angleBetween(from, to);
    return glm::dot(glm::cross(from, to), axis) < 0.0f ? -angle : angle;
}

float repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = t - std::floor(t / length) * length;
    // Rounding can land on length (or a hair below 0) for values just under a multiple.
    if (r >= length || r < 0.0f) r = 0.0f;
    return r;
}

float deltaAngle(float currentDeg, float targetDeg) {
    float d = repeat(targetDeg - currentDeg, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    float originalTarget = target;
    float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    float change = std::clamp(current - target, -maxChange, maxChange);
    target = current - change;

    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // The approximation of exp can step past the target on big steps; stop there instead.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float dt) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    glm::vec3 change = current - target;
    float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    float change2 = glm::dot(change, change);
    if (change2 > maxChange * maxChange) change *= maxChange / std::sqrt(change2);
    glm::vec3 clampedTarget = current - change;

    glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    glm::vec3 output = clampedTarget + (change + temp) * exp;

    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = glm::vec3(0.0f);
    }
    return output;
}

float smoothDampAngle(float currentDeg, float targetDeg, float& velocity, float smoothTime, float maxSpeed,
                      float dt) {
    return smoothDamp(currentDeg, currentDeg + deltaAngle(currentDeg, targetDeg), velocity, smoothTime,
                      maxSpeed, dt);
}

glm::quat eulerToQuat(const glm::vec3& eulerDeg) {
    glm::quat qx = glm::angleAxis(glm::radians(eulerDeg.x), kWorldRight);
    glm::quat qy = glm::angleAxis(glm::radians(eulerDeg.y), kWorldUp);
    glm::quat qz = glm::angleAxis(glm::radians(eulerDeg.z), kWorldForward);
    return qy * qx * qz;
}

glm::vec3 quatToEuler(const glm::quat& q) {
    // Decomposed in double: near straight up/down the yaw and roll come from entries of size cos(pitch),
    // where float rounding alone would cost whole degrees.
    glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q.w, q.x, q.y, q.z)));
    // m[c][r] is row r, column c of M = Ry·Rx·Rz.
    double cosPitch = std::hypot(m[0][1], m[1][1]);
    double x = std::atan2(-m[2][1], cosPitch);
    double y, z;
    if (cosPitch < kGimbalLockCos) {
        // Straight up or down: yaw and roll turn about the same axis, so put it all in the yaw.
        z = 0.0;
        y = std::atan2(-m[0][2], m[0][0]);
    } else {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return {wrap360(static_cast<float>(glm::degrees(x))), wrap360(static_cast<float>(glm::degrees(y))),
            wrap360(static_cast<float>(glm::degrees(z)))};
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::dot(forward, forward) < kTinySquared) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 f = glm::normalize(forward);
    auto usable = [&f](const glm::vec3& u) {
        glm::vec3 c = glm::cross(u, f);
        return glm::dot(u, u) >= kTinySquared && glm::dot(c, c) > 1e-8f * glm::dot(u, u);
    };
    glm::vec3 u = up;
    if (!usable(u)) u = kWorldUp;
    // Straight up or down along world up: choose the up that keeps +X as right (no yaw, pure pitch).
    if (!usable(u)) u = glm::cross(f, kWorldRight);
    return glm::normalize(glm::quatLookAtLH(f, glm::normalize(u)));
}

glm::vec3 directionFromYaw(float yawDeg) {
    float r = glm::radians(yawDeg);
    return {std::sin(r), 0.0f, std::cos(r)};
}

}  // namespace ob
