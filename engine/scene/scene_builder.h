#pragma once
// Makes a checked scene live, on the main thread: first the assets and templates it needs that the
// engine's store does not hold yet, then the scene's objects, dormant and fully wired, then each root is
// adopted in file order so onCreate and onEnable run only once the whole scene is in place.
#include <string>

#include "engine/core/engine.h"
#include "engine/scene/scene_plan.h"

namespace ob::scene {

/// Fails, before anything is made, only when the store already holds an asset of another type under
/// one of the plan's paths.
bool buildScene(const ScenePlan& plan, Engine& engine, std::string& error);

}  // namespace ob::scene
