/*
 * Drives the two bar fills and the percent text from the health it is told. Initialize starts the
 * bar empty and eases it up, while LerpSliders runs the short damage animation for a new value.
 * Both routines work on healthFill_ and damageFill_ and copy them to whatever HUD images exist at
 * that frame, so the animation goes on while no HUD is up. DisableUI ends the display by fading
 * the HUD groups and signalling game over.
 */
#include "game/player/gc_player_health_manager.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/reflect/registry.h"
#include "engine/ui/canvas_group.h"
#include "game/events/lazy_instance.h"
#include "game/level/game_over.h"

ob::Ref<gc_PlayerHealthManager> gc_PlayerHealthManager::Instance;

void gc_PlayerHealthManager::onCreate() { Instance = this; }

LevelControl* gc_PlayerHealthManager::LevelControlInstanceHandler() {
    return lazyInstance(LevelControlInstance, &LevelControl::LevelControlInstance);
}

ob::ui::Image* gc_PlayerHealthManager::slider(ob::Ref<ob::ui::Image>& cache, const char* name) {
    if (!cache)
        if (ob::GameObject* go = ob::Engine::current().find(name)) cache = go->getComponent<ob::ui::Image>();
    return cache.get();
}

void gc_PlayerHealthManager::Initialize(int maxHealth, int currHealth) {
    maximumHealth = maxHealth;
    currentHealth = currHealth;
    healthFill_ = damageFill_ = 0.0f;
    if (ob::ui::Image* h = slider(HealthSlider, "HealthSlider")) h->fillAmount = 0.0f;
    if (ob::ui::Image* d = slider(DamageSlider, "DamageSlider")) d->fillAmount = 0.0f;
    startRoutine(LerpHealthSlider(true));
}

void gc_PlayerHealthManager::LerpSliders(int newHealth) {
    currentHealth = newHealth;
    startRoutine(LerpDamageSlider(maximumHealth != 0 ? float(newHealth) / float(maximumHealth) : 0.0f));
}

ob::Routine gc_PlayerHealthManager::LerpHealthSlider(bool delay) {
    ob::Engine& engine = ob::Engine::current();
    if (delay) {
        float waited = 0.0f;
        while (waited < 0.5f) {
            waited += engine.time().deltaTime;
            co_await ob::nextFrame();
        }
    }
    // The factor t / 3 grows and applies to the current fill, so the bar starts slowly: at 1.5 s a
    // fill of 0.4 with target 1.0 goes to 0.7 in one frame. The target is worked out anew each
    // frame, so damage taken meanwhile is followed.
    for (float t = 0.0f; t < 3.0f; t += engine.time().deltaTime) {
        const float target = maximumHealth != 0 ? float(currentHealth) / float(maximumHealth) : 0.0f;
        healthFill_ = ob::lerp(healthFill_, target, t / 3.0f);
        if (ob::ui::Image* h = slider(HealthSlider, "HealthSlider")) h->fillAmount = healthFill_;
        co_await ob::nextFrame();
    }
    damageFill_ = healthFill_;
    if (ob::ui::Image* d = slider(DamageSlider, "DamageSlider")) d->fillAmount = damageFill_;
    writeHealthText();
}

ob::Routine gc_PlayerHealthManager::LerpDamageSlider(float fillAmt) {
    ob::Engine& engine = ob::Engine::current();
    const float d = damageLerpDuration;
    // With the default 0.2 s the health fill moves for 0.1 s, then the damage fill catches up over
    // 0.2 s.
    for (float t = 0.0f; t < d / 2.0f; t += engine.time().deltaTime) {
        healthFill_ = ob::lerp(healthFill_, fillAmt, t / (d / 2.0f));
        if (ob::ui::Image* h = slider(HealthSlider, "HealthSlider")) h->fillAmount = healthFill_;
        co_await ob::nextFrame();
    }
    for (float t = 0.0f; t < d; t += engine.time().deltaTime) {
        damageFill_ = ob::lerp(damageFill_, healthFill_, t / d);
        if (ob::ui::Image* dm = slider(DamageSlider, "DamageSlider")) dm->fillAmount = damageFill_;
        co_await ob::nextFrame();
    }
    writeHealthText();
}

void gc_PlayerHealthManager::writeHealthText() {
    LevelControl* level = LevelControlInstanceHandler();
    if (!level) return;
    // The text follows the displayed fill, not currentHealth: a fill of 0.756 reads 76%.
    if (ob::ui::RichText* text = level->playerHealthTxt.get())
        text->text = std::to_string(int(std::lround(healthFill_ * 100.0f))) + "%";
}

void gc_PlayerHealthManager::DisableUI() {
    std::vector<ob::Ref<ob::ui::CanvasGroup>> groups;
    for (const char* name : {"HUD", "Crosshair", "ScreenVignett", "Mobile Controls Rig"})
        if (ob::GameObject* go = ob::Engine::current().find(name))
            if (auto* group = go->getComponent<ob::ui::CanvasGroup>()) groups.emplace_back(group);
    // The routine takes over the list, since it outlives this call. Game over is signalled right
    // after it starts, without waiting for the fade.
    startRoutine(hideUI(std::move(groups)));
    if (GameOver* over = GameOver::Instance.get()) over->EnableGameOver();
}

ob::Routine gc_PlayerHealthManager::hideUI(std::vector<ob::Ref<ob::ui::CanvasGroup>> groups) {
    ob::Engine& engine = ob::Engine::current();
    float t = 0.0f;
    while (t < 1.0f) {
        // One group a frame, round-robin, all on the one timer.
        for (ob::Ref<ob::ui::CanvasGroup>& group : groups) {
            if (ob::ui::CanvasGroup* g = group.get()) g->alpha = ob::lerp(g->alpha, 0.0f, t);
            // The timer moves on with each group's frame, so four groups are each touched every
            // fourth frame and the fade still lasts about a second.
            t += engine.time().deltaTime;
            co_await ob::nextFrame();
        }
        // With no groups nothing above waits a frame or moves the timer, so the loop would never
        // end.
        if (groups.empty()) co_return;
    }
}

void gc_PlayerHealthManager::registerType() {
    using M = gc_PlayerHealthManager;
    ob::registerComponent<M>("gc_PlayerHealthManager")
        .field("damageLerpDuration", &M::damageLerpDuration)
        .field("isShowHealthValue", &M::isShowHealthValue);
}
