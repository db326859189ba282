/*
 * Ties a slider to the health of the zombie above it. onStart looks up the zombie, slider and
 * camera and stores this bar in the health record; onUpdate keeps the bar facing the camera.
 * LerpSlider and HideHealthBar are routines that the class itself does not start.
 */
#include "game/zombie/healthbar.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/reflect/registry.h"
#include "engine/ui/canvas_group.h"
#include "game/zombie/zedra_zombie_state_manager.h"

void Healthbar::onStart() {
    auto* mgr = gameObject().getComponentInParent<ZedraZombieStateManager>();
    zombie_ = mgr;
    health = mgr ? &mgr->ZombieHealthStats : nullptr;
    healthSlider = gameObject().getComponentInChildren<ob::ui::Slider>();
    if (health) health->healthBar = this;
    mainCamera = ob::Engine::current().findWithTag("MainCamera");
    ob::ui::Slider* slider = healthSlider.get();
    if (health && slider) {
        // The slider's range is taken from Health, the full amount, and the bar starts full.
        slider->maxValue = float(health->Health);
        slider->setValueWithoutNotify(float(health->Health));
    }
}

void Healthbar::onUpdate() {
    if (ob::GameObject* cam = mainCamera.get()) transform().lookAt(cam->transform().position());
}

// health points into the state manager, so it dangles once that is gone; the ref in zombie_ tells
// when. The routines must ask here again after each wait.
ZedraZombieHealth* Healthbar::liveHealth() const { return zombie_.get() ? health : nullptr; }

ob::Routine Healthbar::LerpSlider() {
    if (auto* group = gameObject().getComponent<ob::ui::CanvasGroup>()) group->alpha = 1.0f;
    float elapsed = 0.0f;
    while (elapsed < lerpDuration) {
        ob::ui::Slider* slider = healthSlider.get();
        const ZedraZombieHealth* h = liveHealth();
        if (slider && h) {
            const float v = slider->value();
            // Moves from the value now shown, not from the starting one: at 100 with CurrentHealth
            // 60, half way through the duration, this frame goes to 80. A further hit during the
            // routine simply changes the goal.
            slider->setValueWithoutNotify(v + (float(h->CurrentHealth) - v) * (elapsed / lerpDuration));
        }
        elapsed += ob::gameTime().deltaTime;
        co_await ob::nextFrame();
    }
    // A ragdoll death takes the brain away with it: no brain, no health left to show.
    const ZedraZombieHealth* h = liveHealth();
    if (!h || h->CurrentHealth <= 0) ob::Engine::current().destroy(gameObject());
}

ob::Routine Healthbar::HideHealthBar() {
    auto* group = gameObject().getComponent<ob::ui::CanvasGroup>();
    float t = 0.0f;
    while (t < 0.15f) {
        // Multiplies the alpha left by the last frame, so the fade speeds up: the factor is 1 at
        // first and 0.5 at 0.075 s.
        if (group) group->alpha *= 1.0f - t / 0.15f;
        t += ob::gameTime().deltaTime;
        co_await ob::nextFrame();
    }
}

void Healthbar::registerType() {
    ob::registerComponent<Healthbar>("Healthbar")
        .field("lerpDuration", &Healthbar::lerpDuration)
        .field("healthSlider", &Healthbar::healthSlider)
        .field("mainCamera", &Healthbar::mainCamera);
}
