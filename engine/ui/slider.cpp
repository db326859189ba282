/*
 * Keeps a number within a range and ties it to pointer positions and to the anchors of a fill and
 * a handle. A press or drag becomes a fraction along the track, then a value, and setValue()
 * clamps it, moves the visuals and notifies. The visuals are moved through anchors alone, so they
 * follow the track when it is resized.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"

namespace ob::ui {
namespace {
bool horizontal(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
bool reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

RectTransform* parentRect(const RectTransform* rt) {
    if (!rt) return nullptr;
    const Transform* p = rt->transform().parent();
    return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}
}  // namespace

float Slider::clampValue(float v) const {
    // The limits may be given in descending order, but std::clamp needs them ascending.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through the clamp, so it and both infinities become the lower limit.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    v = clampValue(v);
    // Compared after clamping, so dragging on past an end does not notify again. The new value is
    // stored before the actions run, so they can read it through value().
    const bool changed = v != value_;
    value_ = v;
    updateVisuals();
    if (changed) onValueChanged.invoke();
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Descending ranges work too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::onEnable() {
    Selectable::onEnable();
    // Brings a value set through the registered field into range and places the visuals, without
    // running the bound actions.
    setValueWithoutNotify(value_);
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const int axis = horizontal(direction) ? 0 : 1;
    const bool rev = reversed(direction);
    if (RectTransform* fill = fillRect.get()) {
        // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        fill->anchorMin[axis] = rev ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = rev ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        // Equal anchors pin the handle to one point on this axis; the other axis keeps its own
        // setting.
        handle->anchorMin[axis] = handle->anchorMax[axis] = rev ? 1.0f - t : t;
    }
}

void Slider::setFromPointer(const PointerEvent& e) {
    RectTransform* area = parentRect(handleRect.get());
    if (!area) area = parentRect(fillRect.get());
    if (!area) area = gameObject().getComponent<RectTransform>();
    if (!area) return;
    glm::vec2 local;
    if (!area->screenPointToLocalPoint(e.position, local)) return;
    // This rect and the local point are both relative to the area's pivot, so they can be
    // subtracted directly.
    const UiRect r = area->rect();
    const int axis = horizontal(direction) ? 0 : 1;
    if (r.size[axis] <= 0.0f) return;
    // On a track from -100 to 100, a press at 50 gives 0.75, or 0.25 when reversed.
    float t = std::clamp((local[axis] - r.min[axis]) / r.size[axis], 0.0f, 1.0f);
    if (reversed(direction)) t = 1.0f - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) {
    // The base counts the press even when the control is not interactable, which keeps downs and
    // ups paired.
    Selectable::onPointerDown(e);
    if (isInteractable()) setFromPointer(e);
}

void Slider::onDrag(const PointerEvent& e) {
    if (isPressed()) setFromPointer(e);
}

void Slider::registerType() {
    registerEnum<SliderDirection>({{"LeftToRight", SliderDirection::LeftToRight},
                                   {"RightToLeft", SliderDirection::RightToLeft},
                                   {"BottomToTop", SliderDirection::BottomToTop},
                                   {"TopToBottom", SliderDirection::TopToBottom}});
    registerComponent<Slider>("Slider")
        .base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction)
        .field("value", &Slider::value_)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .operation("SetValue", &Slider::setValue);
}

}  // namespace ob::ui
