#include "engine/ui/graphic.h"

#include <algorithm>

namespace ob::ui {

Color Graphic::drawColor(float groupAlpha) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b,
            std::clamp(color.a * tint_.a * groupAlpha, 0.0f, 1.0f)};
}

}  // namespace ob::ui
