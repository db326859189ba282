#include "game/frontend/translate_in_axis.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"
#include "engine/ui/rect_transform.h"

namespace {
// A UI object is placed by its rect layout, which ignores the 3D transform: move its anchored position
// instead, along the rect's own (rotated) x and y.
ob::ui::RectTransform* rectOf(ob::Component& c) {
    return c.gameObject().getComponent<ob::ui::RectTransform>();
}
}  // namespace

void TranslateInAxis::onEnable() {
    if (ob::ui::RectTransform* rect = rectOf(*this)) {
        rect->anchoredPosition = glm::vec2(StartPosition);
        return;
    }
    transform().setLocalPosition(StartPosition);
}

void TranslateInAxis::onStart() { onEnable(); }

void TranslateInAxis::onUpdate() {
    const float dt = ob::gameTime().deltaTime;
    if (ob::ui::RectTransform* rect = rectOf(*this)) {
        const float a = glm::radians(rect->rotation);
        const glm::vec2 right(std::cos(a), std::sin(a)), up(-std::sin(a), std::cos(a));
        rect->anchoredPosition += (right * x_Axis + up * y_Axis) * dt;
        return;
    }
    transform().translate(glm::vec3(x_Axis, y_Axis, z_Axis) * dt, ob::Space::Self);
}

void TranslateInAxis::registerType() {
    ob::registerComponent<TranslateInAxis>("TranslateInAxis")
        .field("StartPosition", &TranslateInAxis::StartPosition)
        .field("x_Axis", &TranslateInAxis::x_Axis)
        .field("y_Axis", &TranslateInAxis::y_Axis)
        .field("z_Axis", &TranslateInAxis::z_Axis);
}
