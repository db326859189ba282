#pragma once
// An on/off switch: a click flips isOn and runs onValueChanged. Its check graphic shows while on; its
// target image can also swap between an on and an off sprite.
#include <string>

#include "engine/core/ref.h"
#include "engine/reflect/action.h"
#include "engine/ui/selectable.h"

namespace ob::ui {

class Toggle : public Selectable {
public:
    /// Shown while on, hidden while off; optional.
    Ref<Graphic> graphic;
    /// Sprites of the target image (targetGraphic, or the image on this object) while on / off;
    /// empty leaves the sprite alone.
    std::string spriteOn;
    std::string spriteOff;
    /// Bound in scene data: runs after every change of isOn.
    Response onValueChanged;

    bool isOn() const { return isOn_; }
    /// A change runs onValueChanged.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void onEnable() override;
    void onPointerClick(const PointerEvent& e) override;

    static void registerType();

private:
    void updateVisuals();
    bool isOn_ = true;
};

}  // namespace ob::ui
