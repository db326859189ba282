#pragma once
// Places the glyphs of styled runs in a rect: lines broken at newlines and, when wrapping, at spaces
// (a word longer than the line is split), kerning between neighbours of one face and size, and the
// block aligned in the rect. Local canvas pixels, y up.
#include <vector>

#include "engine/reflect/color.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rich_text.h"

namespace ob::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextSettings {
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;     ///< multiplies the font's line height
    float pixelScale = 1.0f;      ///< screen pixels per canvas pixel: glyphs are rasterised at screen size
    float emptyLineSize = 24.0f;  ///< size of lines with no glyph, canvas pixels
};

struct PlacedGlyph {
    glm::vec2 min{0.0f}, max{0.0f};  ///< local canvas pixels
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    Color color;
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;  ///< blanks take no quad
    glm::vec2 size{0.0f};             ///< width of the widest line, total height
    int lineCount = 0;
};

/// Lays runs out in `rect`. False (block empty) when no font is available.
bool layoutText(const std::vector<TextRun>& runs, const UiRect& rect, const TextSettings& settings,
                FontLibrary& fonts, TextBlock& out);

}  // namespace ob::ui
