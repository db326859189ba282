/*
 * Multiplies a widget's colour by its tint and the group alpha, clamping only the resulting alpha
 * to 0..1, and registers the fields that drawing widgets share.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/reflect/registry.h"

namespace ob::ui {

Color Graphic::drawColor(float groupAlpha) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b,
            std::clamp(color.a * tint_.a * groupAlpha, 0.0f, 1.0f)};
}

void Graphic::registerType() {
    registerBase<Graphic>("Graphic")
        .field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget)
        .field("sceneResolution", &Graphic::sceneResolution);
}

}  // namespace ob::ui
