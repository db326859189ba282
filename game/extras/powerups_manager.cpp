/*
 * Each power-up is a countdown: Activate fills remaining from duration, onUpdate drains it, and a
 * power-up is on exactly while remaining is above 0. The HUD labels are rewritten from that state
 * whenever a power-up is activated or runs out, and when a new panel has to be picked up. Other
 * code reads the effects through the free functions at the end, which go through live().
 */
#include "game/extras/powerups_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/reflect/registry.h"

ob::Ref<PowerupsManager> PowerupsManager::Instance;

namespace {

// A disabled or inactive manager counts as none, so its power-ups read as off even if they have
// time remaining.
const PowerupsManager* live() {
    const PowerupsManager* m = PowerupsManager::Instance.get();
    return m && m->isActiveAndEnabled() ? m : nullptr;
}

}  // namespace

const char* powerupName(PowerupKind kind) {
    switch (kind) {
        case PowerupKind::Invincibility:
            return "invincibility";
        case PowerupKind::SpeedBoost:
            return "speed";
        case PowerupKind::DamageMultiplier:
            return "damage";
        case PowerupKind::InfiniteAmmo:
            return "infiniteammo";
    }
    return "invincibility";
}

void PowerupsManager::onCreate() { Instance = this; }

// Looks the panel up by name each time and remembers the result, even when it is null; onUpdate
// uses that null to know it must search again.
void PowerupsManager::showLabels() {
    ob::GameObject* panel = ob::Engine::current().find("Powerups");
    shownOn_ = panel;
    if (!panel) return;
    for (int k = 0; k < kPowerupKindCount; ++k) {
        const Powerup& p = of(PowerupKind(k));
        // A power-up with an empty hudLabel, or one whose label is not in the panel, is skipped
        // and still works without a display.
        if (ob::Transform* label = p.hudLabel.empty() ? nullptr : panel->transform().find(p.hudLabel))
            label->gameObject().setActive(p.active());
    }
}

void PowerupsManager::onStart() { showLabels(); }

// The loops over kPowerupKindCount cast 0 to 3 to a kind and come through here, so a new kind
// needs the next number, a higher count, and a case both here and in powerupName. An unknown value
// falls back to invincibility.
Powerup& PowerupsManager::of(PowerupKind kind) {
    switch (kind) {
        case PowerupKind::Invincibility:
            return invincibility;
        case PowerupKind::SpeedBoost:
            return speedBoost;
        case PowerupKind::DamageMultiplier:
            return damageMultiplier;
        case PowerupKind::InfiniteAmmo:
            return infiniteAmmo;
    }
    return invincibility;
}

void PowerupsManager::Activate(PowerupKind kind) {
    Powerup& p = of(kind);
    // Read before remaining is overwritten, so a refresh of a running power-up emits no second
    // "on" line.
    const bool wasOn = p.active();
    // Time is reset, not added: with 4 s left of 10, another pick-up gives 10 s, not 14.
    p.remaining = p.duration;
    if (!wasOn) ob::trace::emit(std::string("powerup ") + powerupName(kind) + " on");
    showLabels();
}

void PowerupsManager::onUpdate() {
    const float dt = ob::Engine::current().time().deltaTime;
    bool anyOn = false;
    for (int k = 0; k < kPowerupKindCount; ++k) {
        Powerup& p = of(PowerupKind(k));
        // Power-ups already off are skipped, so the "off" line below is emitted once, in the frame
        // where the time runs out.
        if (!p.active()) continue;
        p.remaining -= dt;
        anyOn = anyOn || p.active();
        if (p.active()) continue;
        // The last step usually overshoots: 0.01 s left minus a 0.016 s frame gives -0.006, which
        // is brought back to 0. This comes before showLabels(), which reads active() to hide the
        // label.
        p.remaining = 0.0f;
        ob::trace::emit(std::string("powerup ") + powerupName(PowerupKind(k)) + " off");
        showLabels();
    }
    // The HUD is made again on every resume: a new one shows the power-ups still on. Looked for only
    // while one is on and no HUD panel is bound.
    if (anyOn && !shownOn_) showLabels();
}

bool invincibilityActive() {
    const PowerupsManager* m = live();
    return m && m->invincibility.active();
}

float speedBoostBonus() {
    const PowerupsManager* m = live();
    return m && m->speedBoost.active() ? m->speedBoostAmount : 0.0f;
}

int damageMultiplierBonus() {
    const PowerupsManager* m = live();
    return m && m->damageMultiplier.active() ? m->damageMultiplierAmount : 0;
}

bool infiniteAmmoActive() {
    const PowerupsManager* m = live();
    return m && m->infiniteAmmo.active();
}

// Only the settings are registered; remaining is run-time state that Activate and onUpdate own.
void Powerup::registerType() {
    ob::registerRecord<Powerup>("Powerup")
        .field("duration", &Powerup::duration)
        .field("hudLabel", &Powerup::hudLabel);
}

void PowerupsManager::registerType() {
    ob::registerEnum<PowerupKind>({{"Invincibility", PowerupKind::Invincibility},
                                   {"SpeedBoost", PowerupKind::SpeedBoost},
                                   {"DamageMultiplier", PowerupKind::DamageMultiplier},
                                   {"InfiniteAmmo", PowerupKind::InfiniteAmmo}});
    ob::registerComponent<PowerupsManager>("PowerupsManager")
        .field("invincibility", &PowerupsManager::invincibility)
        .field("speedBoost", &PowerupsManager::speedBoost)
        .field("speedBoostAmount", &PowerupsManager::speedBoostAmount)
        .field("damageMultiplier", &PowerupsManager::damageMultiplier)
        .field("damageMultiplierAmount", &PowerupsManager::damageMultiplierAmount)
        .field("infiniteAmmo", &PowerupsManager::infiniteAmmo);
}
