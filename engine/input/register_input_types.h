#pragma once
// Registers what scene data needs from the input layer: the KeyCode and TouchPhase enumerations (key
// fields such as a controller's jump key are written by their names). Idempotent.
namespace ob {

void registerInputTypes();

}  // namespace ob
