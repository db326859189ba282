#pragma once
// Steps that sound the ground underfoot: the level's blocks name their surface ("asphalt", "pavement",
// "wood", "rust", ...), and a walker's table maps surface names to the clips heard there. Zombies and
// the player share it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"

/// The steps heard on one surface of the level (a block's `surface`, "rust", "wood", ...).
struct SurfaceStepSFX {
    std::string surface;
    std::vector<ob::Ref<ob::AudioClip>> clips;
    static void registerType();
};

/// The surface the level block under `feet` names; empty when there is no block within a metre below,
/// or the block names none.
const std::string& groundSurfaceAt(const glm::vec3& feet);

/// The clips `table` gives the ground under `feet`; `fallback` on a surface it does not list (or lists
/// with no clips), or on no named ground. One ray down, no allocation.
const std::vector<ob::Ref<ob::AudioClip>>& stepsOn(const std::vector<SurfaceStepSFX>& table,
                                                   const glm::vec3& feet,
                                                   const std::vector<ob::Ref<ob::AudioClip>>& fallback);
