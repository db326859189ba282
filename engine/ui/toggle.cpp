/*
 * Keeps an on/off state and mirrors it in two visuals, the check graphic's tint and the target
 * image's sprite. Clicks and setIsOn share one path, which notifies only on a real change.
 */
#include "engine/ui/toggle.h"

#include "engine/reflect/registry.h"
#include "engine/ui/image.h"

namespace ob::ui {

void Toggle::setIsOn(bool on) {
    const bool changed = on != isOn_;
    isOn_ = on;
    updateVisuals();
    // Runs last, so listeners see the new state and visuals.
    if (changed) onValueChanged.invoke();
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    updateVisuals();
}

void Toggle::onEnable() {
    Selectable::onEnable();
    // The isOn field is bound straight to isOn_, bypassing setIsOn, so visuals are matched to it
    // here.
    updateVisuals();
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::updateVisuals() {
    if (Graphic* g = graphic.get()) g->setTint({1.0f, 1.0f, 1.0f, isOn_ ? 1.0f : 0.0f});
    const std::string& sprite = isOn_ ? spriteOn : spriteOff;
    if (sprite.empty()) return;
    // The cast gives null when the target is missing or not an Image, and no sprite is swapped.
    if (auto* image = dynamic_cast<Image*>(tintTarget())) image->sprite = sprite;
}

void Toggle::registerType() {
    registerComponent<Toggle>("Toggle")
        .base<Selectable>()
        .field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphic)
        .field("spriteOn", &Toggle::spriteOn)
        .field("spriteOff", &Toggle::spriteOff)
        .field("onValueChanged", &Toggle::onValueChanged)
        .operation("SetIsOn", &Toggle::setIsOn);
}

}  // namespace ob::ui
