#pragma once
// Rich text markup of the HUD labels: <color=#rrggbb> (or #rrggbbaa, or a colour name), <size=N>
// (canvas pixels) and <b>, each closed by </color>, </size>, </b>. Tags nest; a closing tag ends the
// latest open tag of its kind. Anything else that looks like a tag, a closing tag with nothing open,
// or a tag with a bad value, is shown as the text it is. Unclosed tags run to the end.
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/color.h"

namespace ob::ui {

struct TextStyle {
    Color color;
    float size = 24.0f;  ///< canvas pixels
    bool bold = false;
    bool operator==(const TextStyle&) const = default;
};

/// A stretch of text in one style, UTF-8.
struct TextRun {
    std::string text;
    TextStyle style;
};

/// Splits marked-up text into runs; adjacent text of one style forms one run. Never fails.
std::vector<TextRun> parseRichText(std::string_view markup, const TextStyle& base);
/// The same into `out`, reusing its room (a label drawn every frame allocates nothing).
void parseRichText(std::string_view markup, const TextStyle& base, std::vector<TextRun>& out);

/// Reads "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name (red, green, blue, white, black,
/// yellow, orange, grey, ...). False, leaving `out` alone, for anything else.
bool parseColorValue(std::string_view text, Color& out);

}  // namespace ob::ui
