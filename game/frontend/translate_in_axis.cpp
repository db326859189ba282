#include "game/frontend/translate_in_axis.h"

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"

void TranslateInAxis::onEnable() {
    transform().setLocalPosition(StartPosition);
}

void TranslateInAxis::onStart() {
    transform().setLocalPosition(StartPosition);
}

void TranslateInAxis::onUpdate() {
    const float dt = ob::gameTime().deltaTime;
    transform().translate(glm::vec3(x_Axis, y_Axis, z_Axis) * dt, ob::Space::Self);
}

void TranslateInAxis::registerType() {
    ob::registerComponent<TranslateInAxis>("TranslateInAxis")
        .field("StartPosition", &TranslateInAxis::StartPosition)
        .field("x_Axis", &TranslateInAxis::x_Axis)
        .field("y_Axis", &TranslateInAxis::y_Axis)
        .field("z_Axis", &TranslateInAxis::z_Axis);
}
