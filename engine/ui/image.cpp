/*
 * Turns an image widget into triangles. populate resolves the sprite name to an atlas entry, works
 * out the tinted colour, may shrink the rect to the sprite's aspect ratio, and passes the
 * resulting quad to the geometry helper for the draw type. Plain and textured images share the
 * atlas texture, so a plain one differs only in the UVs it samples.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/ui/image_geometry.h"
#include "engine/ui/sprite_atlas.h"

namespace ob::ui {
namespace {

// A misspelt sprite name is a data error: say so once per name, then draw it plain.
const Sprite& spriteOrWhite(const std::string& name) {
    SpriteAtlas& atlas = SpriteAtlas::instance();
    if (name.empty()) return atlas.white();
    if (const Sprite* s = atlas.find(name)) return *s;
    // Kept between calls, since the name is looked up again on every populate; insert reports true
    // only the first time.
    static std::set<std::string> reported;
    if (reported.insert(name).second) log::warning("UI: no sprite named \"", name, "\"; drawn plain");
    return atlas.white();
}

// Largest rect of the sprite's proportions that fits in r, centred on it. For a 200 × 100 rect and
// a 64 × 64 sprite, 2 > 1, so the width becomes 100 and min.x moves in by 50. Empty sizes return r
// as it is, before anything is divided by them.
UiRect fitAspect(const UiRect& r, glm::ivec2 spritePx) {
    if (spritePx.x <= 0 || spritePx.y <= 0 || r.size.x <= 0.0f || r.size.y <= 0.0f) return r;
    const float aspect = float(spritePx.x) / float(spritePx.y);
    UiRect out = r;
    if (r.size.x / r.size.y > aspect)
        out.size.x = r.size.y * aspect;
    else
        out.size.y = r.size.x / aspect;
    out.min = r.center() - out.size * 0.5f;
    return out;
}

}  // namespace

void Image::populate(UiDrawList& out, const DrawState& state) {
    const Sprite& s = spriteOrWhite(sprite);
    const TextureId tex = SpriteAtlas::instance().texture();
    const Color c = drawColor(state.alpha);
    detail::SpriteQuad q{state.layout.rect, s.uvMin, s.uvMax};
    const bool plain = sprite.empty();
    // Sliced is left out: its middle is meant to stretch while the borders keep their size.
    if (preserveAspect && !plain && type != ImageType::Sliced) q.rect = fitAspect(q.rect, s.size);

    switch (type) {
        case ImageType::Simple:
            // The cap leaves a band between the ellipse and the rect's edges for the frame to
            // cover.
            if (clearCentre > 0.0f)
                detail::addFrame(out, state.layout, q, std::min(clearCentre, 0.95f), fadeFromCentre, c, tex);
            else
                detail::addSimple(out, state.layout, q, c, tex);
            break;
        case ImageType::Sliced:
            // With no borders, eight of the nine slices would be empty, so one quad does.
            if (plain || s.border == glm::vec4(0.0f))
                detail::addSimple(out, state.layout, q, c, tex);
            else
                detail::addSliced(out, state.layout, q, s.border, s.size, c, tex);
            break;
        case ImageType::Filled:
            detail::addFilled(out, state.layout, q, fillMethod, fillOrigin, fillAmount, fillClockwise, c,
                              tex);
            break;
    }
}

void Image::registerType() {
    registerEnum<ImageType>(
        {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
    registerEnum<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                              {"Vertical", FillMethod::Vertical},
                              {"Radial360", FillMethod::Radial360}});
    registerComponent<Image>("Image")
        .base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::type)  // "type" names the component itself in scene data
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .field("clearCentre", &Image::clearCentre)
        .field("fadeFromCentre", &Image::fadeFromCentre);
}

}  // namespace ob::ui
