#pragma once
// Triangles of an image in each of its draw modes, in the rect's local space, mapped by a layout.
// Internal to engine/ui; split from image.cpp so the fill rules read on their own.
#include "engine/render/ui_draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_atlas.h"

namespace ob::ui::detail {

/// Where the sprite's part of the atlas goes: local rect and the UVs at its corners.
struct SpriteQuad {
    UiRect rect;
    glm::vec2 uvMin{0.0f};  ///< top-left of the sprite in the atlas
    glm::vec2 uvMax{1.0f};  ///< bottom-right
    /// UV of a local point (linear over the rect).
    glm::vec2 uvAt(glm::vec2 p) const;
};

void addSimple(UiDrawList& out, const RectLayout& layout, const SpriteQuad& q, const Color& c, TextureId tex);
/// The rect less the ellipse of `clear` (0..1) times its half-size round its centre: a frame whose
/// inside is a hole, for sprites clear in the middle. 32 quads, exact along the rect's edges. With
/// `fade`, the colour's alpha rises from 0 at the ellipse to full at the rect's corners.
void addFrame(UiDrawList& out, const RectLayout& layout, const SpriteQuad& q, float clear, bool fade,
              const Color& c, TextureId tex);
void addSliced(UiDrawList& out, const RectLayout& layout, const SpriteQuad& q, const glm::vec4& borderPx,
               glm::ivec2 spritePx, const Color& c, TextureId tex);
/// amount is clamped to 0..1; 0 adds nothing.
void addFilled(UiDrawList& out, const RectLayout& layout, const SpriteQuad& q, FillMethod method, int origin,
               float amount, bool clockwise, const Color& c, TextureId tex);

}  // namespace ob::ui::detail
