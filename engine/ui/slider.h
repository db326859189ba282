#pragma once
// A slider: a value in [minValue, maxValue] set by pressing or dragging along it, shown by a fill rect
// and a handle. Changing the value runs onValueChanged, whose actions can pass the slider itself
// (`arg: {object: ...}` naming this slider), so a bound operation can read value().
#include "engine/core/ref.h"
#include "engine/reflect/action.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace ob::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;  ///< values are rounded to integers
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Stretched from the start to the value (its anchors are set); optional.
    Ref<RectTransform> fillRect;
    /// Placed at the value (its anchors are set); optional. Pointer positions are read across its
    /// parent's rect (else the fill's parent, else the slider's own).
    Ref<RectTransform> handleRect;
    /// Bound in scene data: runs after every change of the value.
    Response onValueChanged;

    float value() const { return value_; }
    /// Clamps (and rounds for wholeNumbers); a change runs onValueChanged.
    void setValue(float v);
    /// As setValue, without running onValueChanged.
    void setValueWithoutNotify(float v);
    /// The value as a fraction 0..1 of the range (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void onEnable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

    static void registerType();

private:
    float clampValue(float v) const;
    void setFromPointer(const PointerEvent& e);
    void updateVisuals();

    float value_ = 0.0f;
};

}  // namespace ob::ui
