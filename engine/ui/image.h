#pragma once
// A UI image: a sprite of the UI atlas (or a plain colour), drawn whole, nine-sliced, or partly filled
// (horizontal, vertical or radial fill, for bars, cooldowns and loading rings).
#include <string>

#include "engine/ui/graphic.h"

namespace ob::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// fillOrigin values per method.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
public:
    /// Name of a sprite in the UI atlas (see sprite_atlas.h); empty draws a plain rectangle of `color`.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Where the fill starts: see the Origin enumerations (Horizontal: Left/Right, Vertical:
    /// Bottom/Top, Radial360: Bottom/Right/Top/Left).
    int fillOrigin = 0;
    /// Part shown, 0..1 (clamped when drawn). Only for type Filled.
    float fillAmount = 1.0f;
    /// Radial fill direction, as seen on screen.
    bool fillClockwise = true;
    /// Simple and Filled: draw the sprite at its own aspect ratio, centred in the rect.
    bool preserveAspect = false;
    /// Simple: the sprite is clear inside the ellipse of this fraction of the rect's half-size round its
    /// centre, so that part is not drawn (a full-screen vignette then costs only its edges). 0: drawn
    /// whole; 0..0.95.
    float clearCentre = 0.0f;
    /// With clearCentre: the colour fades in from clear at the ellipse to full at the rect's corners, so
    /// a plain image (no sprite) makes a vignette without sampling a texture.
    bool fadeFromCentre = false;

    void populate(UiDrawList& out, const DrawState& state) override;

    static void registerType();
};

}  // namespace ob::ui
