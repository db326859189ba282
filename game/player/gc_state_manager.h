#pragma once
// The awareness sensor: a trigger sphere on the player whose radius says how loud the player is. Silent
// while walking, crouching or standing; heard within the running range while running; within the
// shooting range while firing a loaded gun. Zombies react when it touches them.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "game/player/player_states.h"

class gc_StateManager : public ob::Component {
public:
    static ob::Ref<gc_StateManager> Instance;
    /// Copied from the controller every frame.
    PlayerStates currentPlayerState = PlayerStates::Idle;
    /// Written by the firearm.
    WeaponState currentWeaponState = WeaponState::Idle;
    ob::Ref<ob::GameObject> Player;
    ob::Ref<ob::SphereCollider> sensorCollider;
    /// The radius last applied, metres.
    float sensorRadius = 5.0f;
    /// Set from the controller's hearing range.
    float radiusWhileRunning = 0.0f;
    float radiusWhileShooting = 20.0f;

    /// Finds the player and adds the sensor.
    void onCreate() override;
    void onPhysicsStep() override;
    void SetTriggerRadius(float radius);
    /// Creates "Awareness Sensor" (a trigger sphere of radius 0, layer 13, tagged "AwarenessTrigger")
    /// under the player, once.
    void AddTriggerToPlayer();

    static void registerType();
};
