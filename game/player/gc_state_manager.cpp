/*
 * Creates a trigger sphere under the player and sets its radius at each physics step from what the
 * player and weapon are doing. The two states are written from outside; the ammunition manager and
 * the inventory decide whether firing counts. Without a tagged player there is no sphere, and just
 * the radius value is kept.
 */
#include "game/player/gc_state_manager.h"

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"
#include "game/extras/inventory.h"
#include "game/player/gc_ammo_manager.h"

ob::Ref<gc_StateManager> gc_StateManager::Instance;

namespace {
constexpr int kAwarenessLayer = 13;
}

void gc_StateManager::onCreate() {
    Player = ob::Engine::current().findWithTag("Player");
    Instance = this;
    AddTriggerToPlayer();
}

void gc_StateManager::AddTriggerToPlayer() {
    ob::Engine& engine = ob::Engine::current();
    ob::GameObject* player = Player.get();
    // An existing collider ends the call, so calling again adds no second sensor.
    if (!player || sensorCollider) return;
    ob::GameObject& sensor = engine.createObject("Awareness Sensor", &player->transform());
    sensor.setLayer(kAwarenessLayer);
    sensor.setTag("AwarenessTrigger");
    sensor.transform().setLocalPosition(glm::vec3(0.0f));
    // glm takes w first, so this is the identity rotation.
    sensor.transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ob::SphereCollider& sphere = sensor.addComponent<ob::SphereCollider>();
    sphere.radius = 0.0f;
    sphere.isTrigger = true;
    sensorCollider = &sphere;
}

void gc_StateManager::onPhysicsStep() {
    float radius = 0.0f;
    const gc_AmmoManager* ammo = gc_AmmoManager::Instance.get();
    // Running while firing skips this branch and is judged as a shot: the radius is then the
    // default 20, or 0 when the magazine is empty.
    if (currentPlayerState == PlayerStates::Running && currentWeaponState != WeaponState::Firing)
        radius = radiusWhileRunning;
    else if (ammo && !ammo->isReloading && !ammo->isEquipping && ammo->currentWeaponCurrentAmmo != 0 &&
             currentWeaponState == WeaponState::Firing && !inventoryIsOpen())
        radius = radiusWhileShooting;
    SetTriggerRadius(radius);
}

void gc_StateManager::SetTriggerRadius(float radius) {
    sensorRadius = radius;
    if (ob::SphereCollider* sphere = sensorCollider.get()) sphere->radius = radius;
}

void gc_StateManager::registerType() {
    ob::registerComponent<gc_StateManager>("gc_StateManager")
        .field("currentPlayerState", &gc_StateManager::currentPlayerState)
        .field("currentWeaponState", &gc_StateManager::currentWeaponState)
        .field("sensorRadius", &gc_StateManager::sensorRadius)
        .field("radiusWhileShooting", &gc_StateManager::radiusWhileShooting);
}
