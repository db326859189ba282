#pragma once
// A view of the world: perspective (field of view; the iron sight narrows it) or orthographic (the
// minimap), drawn in depth order into the screen or a render texture. The object's +Z is the view
// direction. The renderer turns the world's left-handed frame into GL clip space; the matrices here
// already are in clip space, so callers never see GL's handedness.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/color.h"
#include "engine/render/render_texture.h"

namespace ob {

enum class CameraProjection { Perspective, Orthographic };

enum class CameraClearFlags {
    Sky,         ///< dusk sky gradient (matches the fog)
    SolidColor,  ///< backgroundColor
    Depth,       ///< keeps the colour of earlier cameras, clears depth (the weapon camera)
    Nothing,
};

/// A ray from a camera, world space; direction is unit length.
struct CameraRay {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    CameraProjection projection = CameraProjection::Perspective;
    float fieldOfView = 60.0f;      ///< vertical, degrees, 1..179
    float orthographicSize = 5.0f;  ///< half the view height, metres
    float nearClipPlane = 0.1f;     ///< metres, > 0
    float farClipPlane = 500.0f;    ///< metres, > near
    float depth = 0.0f;             ///< lower depths draw first
    int cullingMask = -1;           ///< bit n set: objects on layer n are drawn
    CameraClearFlags clearFlags = CameraClearFlags::Sky;
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};
    /// Part of the target drawn into: x, y, width, height as fractions, origin at the bottom-left.
    glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Empty: the screen.
    Ref<RenderTexture> targetTexture;
    /// Whether this view shows the sun's shadows.
    bool receiveShadows = true;

    /// Width / height of what it draws into (as of the last frame drawn; 16:9 before the first).
    float aspect() const;
    /// Pixels it draws into (as of the last frame drawn).
    glm::ivec2 pixelSize() const { return pixelSize_; }
    /// World → view, and view → GL clip space.
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    /// x, y in 0..1 across the view (origin bottom-left); z is the distance in front of the camera (metres).
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    /// As worldToViewportPoint with x, y in pixels of the view.
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    /// Ray through a point of the view (0..1, origin bottom-left) from the near plane.
    CameraRay viewportPointToRay(const glm::vec2& viewport) const;
    CameraRay screenPointToRay(const glm::vec2& pixels) const;
    /// True when layer n is in the culling mask.
    bool seesLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((unsigned(cullingMask) >> layer) & 1u);
    }

    /// The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main();

    /// Set by the renderer each frame.
    void setPixelSize(glm::ivec2 size) { pixelSize_ = glm::max(size, glm::ivec2(1)); }

    static void registerType();

private:
    glm::ivec2 pixelSize_{1280, 720};
};

}  // namespace ob
