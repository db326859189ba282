/*
 * Folds the enabled groups from a widget up to the root into one GroupState, applying under() once
 * per group.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"

namespace ob::ui {

GroupState GroupState::under(const CanvasGroup& group) const {
    // An ignoring group starts afresh at full alpha; otherwise alphas multiply, so 0.5 under 0.5
    // gives 0.25, and a flag once false stays false.
    GroupState s = group.ignoreParentGroups ? GroupState{} : *this;
    s.alpha *= std::clamp(group.alpha, 0.0f, 1.0f);
    s.interactable = s.interactable && group.interactable;
    s.blocksRaycasts = s.blocksRaycasts && group.blocksRaycasts;
    return s;
}

GroupState groupStateOf(const GameObject& object) {
    std::vector<const CanvasGroup*> groups;  // nearest first
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>())
            if (g->enabled()) groups.push_back(g);
    GroupState s;
    // Outermost first, so an ignoring group drops only what lies above it.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) s = s.under(**it);
    return s;
}

void CanvasGroup::registerType() {
    registerComponent<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace ob::ui
