#pragma once
// A blast at a point, shared by the grenade and the explosive barrel: it hurts the zombies, the player
// and the props within its radius (less with distance) and throws loose bodies away.
#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"

struct Blast {
    /// Metres.
    float radius = 5.0f;
    /// At the centre; falls off linearly to 0 at the radius.
    int damage = 100;
    /// Impulse at the centre, newton-seconds.
    float force = 12.0f;
    const ob::GameObject* effect = nullptr;
    ob::AudioClip* sound = nullptr;
};

/// Sets the blast off at `centre`. `source` (the barrel or grenade itself) is not hurt by it.
void explode(const glm::vec3& centre, const Blast& blast, const ob::GameObject* source);
