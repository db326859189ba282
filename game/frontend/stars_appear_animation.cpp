/*
 * Enabling hides the stars and starts a coroutine that reveals them in list order; disabling puts
 * them in the finished state, however far the coroutine had got. A star reference may be empty, or
 * become so during a wait, so it is tested before use.
 */
#include "game/frontend/stars_appear_animation.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"
#include "engine/ui/rect_transform.h"

namespace {
// UI stars scale through their rect; anything else through its transform.
void setScale(ob::GameObject& star, float s) {
    if (auto* rect = star.getComponent<ob::ui::RectTransform>())
        rect->scale = glm::vec2(s);
    else
        star.transform().setLocalScale(glm::vec3(s));
}
}  // namespace

void StarsAppearAnimation::onEnable() {
    for (auto& star : stars)
        if (star) star->setActive(false);
    startRoutine(play());
}

void StarsAppearAnimation::onDisable() { finish(); }

void StarsAppearAnimation::finish() {
    for (auto& star : stars) {
        if (!star) continue;
        setScale(*star, 1.0f);
        star->setActive(true);
    }
}

ob::Routine StarsAppearAnimation::play() {
    for (std::size_t i = 0; i < stars.size(); ++i) {
        // Awaited once the previous star has finished growing, so with 0.25 and 0.2 successive
        // stars start about 0.45 seconds apart.
        if (i > 0 && stepSeconds > 0.0f) co_await ob::realSeconds(stepSeconds);
        ob::Ref<ob::GameObject> star = stars[i];
        if (!star) continue;
        star->setActive(true);
        if (popSeconds <= 0.0f) continue;
        // Shrunk before the coroutine next suspends, so the star is not left at full size for a
        // frame.
        setScale(*star, 0.0f);
        // Grows on its own clock, so a long frame cannot leave a star half-grown.
        const double start = ob::gameTime().realtimeSinceStartup;
        for (float t = 0.0f; t < 1.0f;) {
            co_await ob::nextFrame();
            if (!star) break;
            t = std::min(1.0f, float((ob::gameTime().realtimeSinceStartup - start) / popSeconds));
            // Ease out with a slight overshoot, like a stamp.
            const float u = t - 1.0f;
            // u runs from -1 to 0: t = 0 gives 1 - 2.2 + 1.2 = 0, t = 0.5 gives 1.025, the peak is
            // about 1.05 near t = 0.64, and t = 1 gives exactly 1.
            setScale(*star, 1.0f + 2.2f * u * u * u + 1.2f * u * u);
        }
    }
}

void StarsAppearAnimation::registerType() {
    ob::registerComponent<StarsAppearAnimation>("StarsAppearAnimation")
        .field("stars", &StarsAppearAnimation::stars)
        .field("stepSeconds", &StarsAppearAnimation::stepSeconds)
        .field("popSeconds", &StarsAppearAnimation::popSeconds);
}
