/*
 * Puts a randomly drawn tip on the label at each enabling; the same tip can come up again.
 */
#include "game/frontend/random_tips.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/reflect/registry.h"
#include "engine/ui/text.h"

void RandomTips::onEnable() {
    // An empty list offers no valid index to draw.
    if (tips.empty()) return;
    auto* label = gameObject().getComponent<ob::ui::Text>();
    if (!label) return;
    label->text = tips[std::size_t(ob::gameRandom().range(0, int(tips.size())))];
}

void RandomTips::registerType() {
    ob::registerComponent<RandomTips>("RandomTips").field("tips", &RandomTips::tips);
}
