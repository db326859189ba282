#pragma once
// Base of every visible widget (image, text): a colour, whether it catches pointers, and how it adds its
// triangles to the UI draw list.
#include "engine/core/component.h"
#include "engine/reflect/color.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/rect_layout.h"

namespace ob::ui {

/// What a widget needs to know to draw itself this frame. Transient: valid during populate only.
struct DrawState {
    RectLayout layout;        ///< the widget's rect, mapped to draw-list pixels
    float alpha = 1.0f;       ///< product of the UI groups above, 0..1
    float pixelScale = 1.0f;  ///< screen pixels per draw-list pixel (text is rasterised at screen size)
};

class Graphic : public Component {
public:
    Color color;                ///< multiplies the sprite or glyphs
    bool raycastTarget = true;  ///< false: pointers pass through this widget
    /// A soft shade over the whole view (a vignette): while only such widgets have drawn so far, it may be
    /// drawn at the 3D view's lower resolution, under the rest of the UI, where its blur cannot show.
    bool sceneResolution = false;

    /// color × the tint set by a button, slider or toggle, with alpha also × groupAlpha.
    Color drawColor(float groupAlpha) const;
    /// Tint a selectable applies on top of color (white: none). Not scene data.
    void setTint(const Color& tint) { tint_ = tint; }
    const Color& tint() const { return tint_; }

    /// Appends the widget's triangles. Called in the render step for active, enabled widgets only.
    virtual void populate(UiDrawList& out, const DrawState& state) = 0;

    /// `color` and `raycastTarget`, shared by every widget that draws.
    static void registerType();

private:
    Color tint_;
};

}  // namespace ob::ui
