#pragma once
// A UI group: its alpha multiplies every widget below it, and it can make them non-interactable or let
// pointers pass through them. Nested groups multiply, unless one ignores its parents.
#include "engine/core/component.h"

namespace ob::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;          ///< 0..1 (clamped when applied)
    bool interactable = true;    ///< false: buttons, sliders and toggles below ignore the pointer
    bool blocksRaycasts = true;  ///< false: pointers pass through the widgets below to what is behind
    bool ignoreParentGroups = false;

    static void registerType();
};

/// What the enabled groups above a widget (its own object included) add up to.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    /// This state under one more group (the group nearer the widget).
    GroupState under(const CanvasGroup& group) const;
};

/// The state of the groups on the object and its parents, nearest first.
GroupState groupStateOf(const GameObject& object);

}  // namespace ob::ui
