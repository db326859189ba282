#pragma once
// The zombie meets the player here: the game's VantorFPSController, whose `Health` record takes the
// bites, or any "VantorFPSController" component (field `Health`, operation `TakeDamageEffect`) with a
// "PlayerHealth" component (field `currentHealth`, operation `OnDamage(int)`), as the zombie tests use.
// The player's feedback singletons "gc_PlayerDialoguesManager" and "gc_Minimap" are met by name.
// Lookups happen per attack search, hit or death, never per step.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace playerlink {

/// The "VantorFPSController" on the object or its parents, or nullptr.
ob::Component* controllerOf(ob::GameObject& go);
/// The game's controller itself; else the controller's `Health` when it names one, else a "PlayerHealth"
/// on the controller's object.
ob::Component* healthOf(ob::Component& controller);
/// `currentHealth` of a PlayerHealth; 0 when it has no such field.
int currentHealth(ob::Component& health);
/// Calls `OnDamage(amount)` on a PlayerHealth.
void OnDamage(ob::Component& health, int amount);
/// Calls `TakeDamageEffect()` on the controller.
void TakeDamageEffect(ob::Component& controller);

/// The player's kill voice line: `PlayKillsDialogue()` on the live "gc_PlayerDialoguesManager" when its
/// `enableDialogues` is set. Nothing without one.
void playKillLine();
/// `AttachMinimapIconManually(t)` on the live "gc_Minimap". Nothing without one.
void attachMinimapIcon(ob::Transform& t);

}  // namespace playerlink
