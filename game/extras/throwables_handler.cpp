/*
 * ThrowGrenade checks that a throw is allowed, spawns the template at the camera, launches it and
 * takes one from the count, then starts a routine that blocks further throws for throwTime. The
 * spawned Grenade runs on its own from there: it waits out its fuse, calls explode() where it has
 * ended up and destroys itself. Changes to the count are followed by writeLabel, which keeps the
 * HUD in step.
 */
#include "game/extras/throwables_handler.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/registry.h"
#include "engine/render/camera.h"
#include "game/level/level_control.h"
#include "game/player/gc_ammo_manager.h"

ob::Ref<ThrowablesHandler> ThrowablesHandler::Instance;

void ThrowablesHandler::onCreate() { Instance = this; }

void ThrowablesHandler::onStart() { writeLabel(); }

void ThrowablesHandler::writeLabel() {
    LevelControl* level = LevelControl::LevelControlInstance();
    ob::ui::RichText* text = level ? level->throwablesAmmoTxt.get() : nullptr;
    // Stored even when there is no label, so onUpdate sees a difference as soon as one appears and
    // writes the count then.
    shownOn_ = text;
    if (text) text->text = std::to_string(grenades);
}

void ThrowablesHandler::onUpdate() {
    // A new HUD is bound after the level started: give it the count.
    const LevelControl* level = LevelControl::LevelControlInstance();
    if (level && level->throwablesAmmoTxt.get() != shownOn_.get()) writeLabel();
}

void ThrowablesHandler::AddGrenades(int count) {
    // Carrying 4 with a maximum of 5, a pick-up of 3 leaves 5 and the surplus is lost.
    grenades = std::min(maxGrenades, grenades + count);
    writeLabel();
}

void ThrowablesHandler::ThrowGrenade() {
    const gc_AmmoManager* ammo = gc_AmmoManager::Instance.get();
    // Throwing is also refused while a weapon is being equipped or reloaded; with no ammo manager
    // that part of the test is passed over.
    if (throwing_ || grenades < 1 || !grenadePrefab || (ammo && (ammo->isEquipping || ammo->isReloading)))
        return;
    const ob::Camera* cam = ob::Camera::main();
    // Checked before anything is spawned or counted, so a missing camera costs no grenade.
    if (!cam) return;
    const ob::Transform& view = cam->transform();
    ob::GameObject& grenade = ob::Engine::current().instantiate(
        *grenadePrefab, view.position() + view.forward() * 0.6f, view.rotation());
    // VelocityChange ignores the body's mass. With throwSpeed 14 and a level view, the grenade
    // leaves at 14 m/s forward and 3.5 m/s up.
    if (auto* body = grenade.getComponent<ob::Rigidbody>())
        body->addForce((view.forward() + glm::vec3(0, 0.25f, 0)) * throwSpeed, ob::ForceMode::VelocityChange);
    --grenades;
    writeLabel();
    startRoutine(throwing());
}

ob::Routine ThrowablesHandler::throwing() {
    throwing_ = true;
    if (gc_AmmoManager* ammo = gc_AmmoManager::Instance.get()) ammo->isThrowing = true;
    co_await ob::seconds(throwTime);
    // The instance is fetched again because the manager may have gone during the wait.
    if (gc_AmmoManager* ammo = gc_AmmoManager::Instance.get()) ammo->isThrowing = false;
    throwing_ = false;
}

void Grenade::onStart() { startRoutine(burst()); }

ob::Routine Grenade::burst() {
    co_await ob::seconds(fuse);
    // Filled after the wait, so the blast uses the field values as they are when the fuse ends.
    Blast blast;
    blast.radius = radius;
    blast.damage = damage;
    blast.force = force;
    blast.effect = explosionEffect.get();
    blast.sound = explosionSound.get();
    // The grenade passes itself as the source so its own collider is skipped, and is destroyed
    // only afterwards because its position is needed here.
    explode(transform().position(), blast, &gameObject());
    ob::Engine::current().destroy(gameObject());
}

void ThrowablesHandler::registerType() {
    using T = ThrowablesHandler;
    ob::registerComponent<T>("ThrowablesHandler")
        .field("grenades", &T::grenades)
        .field("maxGrenades", &T::maxGrenades)
        .field("grenadePrefab", &T::grenadePrefab)
        .field("throwSpeed", &T::throwSpeed)
        .field("throwTime", &T::throwTime)
        .operation("ThrowGrenade", &T::ThrowGrenade)
        .operation("AddGrenades", &T::AddGrenades);
}

void Grenade::registerType() {
    ob::registerComponent<Grenade>("Grenade")
        .field("fuse", &Grenade::fuse)
        .field("radius", &Grenade::radius)
        .field("damage", &Grenade::damage)
        .field("force", &Grenade::force)
        .field("explosionEffect", &Grenade::explosionEffect)
        .field("explosionSound", &Grenade::explosionSound);
}
