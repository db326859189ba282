/*
 * Turns a camera's transform and lens settings into matrices, and view points back into rays. The
 * view matrix and the projection meet in worldToViewportPoint, and worldToScreenPoint only scales
 * that result to pixels. viewportPointToRay goes the other way without inverting a matrix, so its
 * near-plane and field-of-view limits have to match those in projectionMatrix. Both directions
 * depend on the stored pixel size through aspect().
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"

namespace ob {

float Camera::aspect() const { return float(pixelSize_.x) / float(pixelSize_.y); }

// The inverse of the object's pose: the transpose of a rotation undoes it, and scale is left out.
// An unrotated camera at (0, 0, -10) gives the world origin a view position of (0, 0, 10).
glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::mat3 r = glm::mat3_cast(t.rotation());
    const glm::mat3 rt = glm::transpose(r);
    glm::mat4 view(rt);
    view[3] = glm::vec4(-(rt * t.position()), 1.0f);
    return view;
}

glm::mat4 Camera::projectionMatrix() const {
    // The far plane is kept beyond the near one, since equal planes would divide by zero: near 0.1
    // with far 0 gives 0.1 and 0.101.
    const float n = std::max(1e-4f, nearClipPlane);
    const float f = std::max(n + 1e-3f, farClipPlane);
    // Left-handed view space (+Z ahead) to GL clip space: no axis flips needed.
    if (projection == CameraProjection::Orthographic) {
        const float h = std::max(1e-4f, orthographicSize), w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), n, f);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 viewPos = viewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * viewPos;
    // In perspective, w is the distance ahead, so a point level with the camera would divide by
    // zero.
    if (std::abs(clip.w) < 1e-6f) clip.w = 1e-6f;
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, viewPos.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = worldToViewportPoint(world);
    return {v.x * float(pixelSize_.x), v.y * float(pixelSize_.y), v.z};
}

CameraRay Camera::viewportPointToRay(const glm::vec2& vp) const {
    const Transform& t = transform();
    const glm::quat r = t.rotation();
    const glm::vec2 ndc = vp * 2.0f - 1.0f;
    const float n = std::max(1e-4f, nearClipPlane);
    CameraRay ray;
    if (projection == CameraProjection::Orthographic) {
        const float h = orthographicSize, w = h * aspect();
        ray.origin = t.position() + r * glm::vec3(ndc.x * w, ndc.y * h, n);
        ray.direction = r * glm::vec3(0, 0, 1);
        return ray;
    }
    // local has z = 1, so local times n lies on the near plane. At 90 degrees and aspect 1, the
    // point (1, 0.5) gives local (1, 0, 1) and, before rotation, a direction of about (0.71, 0,
    // 0.71).
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const glm::vec3 local(ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1.0f);
    ray.direction = glm::normalize(r * local);
    ray.origin = t.position() + r * (local * n);
    return ray;
}

CameraRay Camera::screenPointToRay(const glm::vec2& px) const {
    return viewportPointToRay(px / glm::vec2(pixelSize_));
}

// Searches by tag on each call and takes the first match in the engine's order.
Camera* Camera::main() {
    Engine* engine = Engine::currentOrNull();
    if (!engine) return nullptr;
    for (GameObject* go : engine->findObjectsWithTag("MainCamera"))
        for (Camera* c : go->getComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Camera::registerType() {
    registerEnum<CameraProjection>(
        {{"Perspective", CameraProjection::Perspective}, {"Orthographic", CameraProjection::Orthographic}});
    registerEnum<CameraClearFlags>({{"Sky", CameraClearFlags::Sky},
                                    {"SolidColor", CameraClearFlags::SolidColor},
                                    {"Depth", CameraClearFlags::Depth},
                                    {"Nothing", CameraClearFlags::Nothing}});
    registerComponent<Camera>("Camera")
        .field("projection", &Camera::projection)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("viewportRect", &Camera::viewportRect)
        .field("targetTexture", &Camera::targetTexture)
        .field("receiveShadows", &Camera::receiveShadows);
}

}  // namespace ob
