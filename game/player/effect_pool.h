#pragma once
// Hit effects, impacts and casings come and go many times a second; they are taken from a pool per
// template instead of being made and destroyed each time. An effect returns to its pool by switching
// itself off when its time is up.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

/// On a pooled effect: switches its object off `lifetime` seconds after it was taken.
class PooledEffect : public ob::Component {
public:
    float lifetime = 1.0f;
    float age = 0.0f;
    void onEnable() override;
    void onUpdate() override;
    static void registerType();
};

/// An instance of `templ` at the point and rotation, under `parent` (nullptr: the scene root), playing
/// its particle effects, for `lifetime` seconds. A free one is reused; a new one is made when all are out.
ob::GameObject& spawnPooledEffect(const ob::GameObject& templ, const glm::vec3& position,
                                  const glm::quat& rotation, ob::Transform* parent, float lifetime);
