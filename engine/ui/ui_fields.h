#pragma once
// Registration of the fields that several widget types share (kept next to the base classes' data).
#include "engine/reflect/registry.h"
#include "engine/ui/graphic.h"

namespace ob::ui {

template <class T>
void registerGraphicFields(TypeBuilder<T>& t) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace ob::ui

#include "engine/ui/selectable.h"

namespace ob::ui {

template <class T>
void registerSelectableFields(TypeBuilder<T>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor);
}

}  // namespace ob::ui
