#pragma once
// Blood on the street: finding the ground below a point and laying a flat stain on it. Hit stains and
// the drops a wounded zombie leaves behind share it.
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

/// The level's ground (its blocks, layer "Default") within `reach` metres below `point`.
bool findGroundBelow(const glm::vec3& point, float reach, ob::RaycastHit& ground);

/// Puts `stain` flat on `ground`, turned `yaw` degrees, at `scale`.
void layOnGround(ob::GameObject& stain, const ob::RaycastHit& ground, float yaw, const glm::vec3& scale);
