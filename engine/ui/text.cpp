/*
 * Turns a label's string into textured glyph quads on each draw. Text::populate asks the virtual
 * runs() for styled runs, has layoutText place them in the widget's rect, and adds one quad per
 * placed glyph. RichText changes only the runs() step, so both kinds of label share layout and
 * drawing.
 */
#include "engine/ui/text.h"

#include "engine/reflect/registry.h"

namespace ob::ui {
namespace {

// Multiplies alpha too: a run at alpha 0.5 in a widget at 0.5 is drawn at 0.25.
Color multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

TextStyle Text::baseStyle() const { return {Color{}, fontSize, bold}; }

void Text::runs(std::vector<TextRun>& out) const {
    // Resizing instead of clearing keeps the first run's string buffer for the assignment below.
    out.resize(1);
    out[0].text = text;
    out[0].style = baseStyle();
}

void RichText::runs(std::vector<TextRun>& out) const { parseRichText(text, baseStyle(), out); }

void Text::populate(UiDrawList& out, const DrawState& state) {
    if (text.empty()) return;
    // fontSize goes in as the size of empty lines, so a blank line is as tall as the label's own
    // regular text.
    TextSettings settings{alignment, wrap, lineSpacing, state.pixelScale, fontSize};
    FontLibrary& fonts = FontLibrary::instance();
    runs(runs_);
    if (!layoutText(runs_, state.layout.rect, settings, fonts, block_)) return;
    const TextureId tex = fonts.atlas().texture();
    const Color base = drawColor(state.alpha);
    for (const PlacedGlyph& g : block_.glyphs) {
        const glm::vec2 corners[4] = {
            state.layout.toCanvasPoint(g.min), state.layout.toCanvasPoint({g.max.x, g.min.y}),
            state.layout.toCanvasPoint(g.max), state.layout.toCanvasPoint({g.min.x, g.max.y})};
        // Corners start at the bottom left with y up, but uvMin belongs to the glyph's top edge,
        // so v is swapped against y.
        const glm::vec2 uvs[4] = {{g.uvMin.x, g.uvMax.y}, g.uvMax, {g.uvMax.x, g.uvMin.y}, g.uvMin};
        out.addQuad(corners, uvs, multiply(base, g.color), tex);
    }
}

void Text::registerType() {
    registerEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                              {"UpperCenter", TextAnchor::UpperCenter},
                              {"UpperRight", TextAnchor::UpperRight},
                              {"MiddleLeft", TextAnchor::MiddleLeft},
                              {"MiddleCenter", TextAnchor::MiddleCenter},
                              {"MiddleRight", TextAnchor::MiddleRight},
                              {"LowerLeft", TextAnchor::LowerLeft},
                              {"LowerCenter", TextAnchor::LowerCenter},
                              {"LowerRight", TextAnchor::LowerRight}});
    // The quoted names are those the registry knows, independent of the C++ member names; renaming
    // one breaks data that uses it.
    registerComponent<Text>("Text")
        .base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing);
}

// Adds no fields of its own; Text's are reached through the base.
void RichText::registerType() { registerComponent<RichText>("RichText").base<Text>(); }

}  // namespace ob::ui
