/*
 * Lays out styled text in three passes. layoutText first flattens the runs into one Item per
 * character, then breakLines cuts the items into index ranges, and after measuring each line it
 * places the glyphs from the top line down. Total height must be known before placing, because
 * middle and lower alignment start from it. The work vectors are kept per thread and cleared on
 * entry, so their capacity is reused.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/utf8.h"

namespace ob::ui {
namespace {

struct Item {
    char32_t cp;
    // Points into the caller's runs, so an item is good only while those runs stay unchanged, that
    // is, during one layoutText call.
    const TextStyle* style;
    Font* font;
    int glyph;
    float advance;  // canvas pixels
};

struct Line {
    // The newline or space at which a line was broken belongs to neither line.
    std::size_t begin, end;  // items [begin, end)
    float width = 0.0f, ascent = 0.0f, height = 0.0f;
};

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

float kernBetween(const Item& a, const Item& b) {
    if (a.font != b.font || a.style->size != b.style->size) return 0.0f;
    return a.font->kerning(a.glyph, b.glyph, b.style->size);
}

/// Width of items [begin, end) with kerning; trailing blanks left out when asked.
float widthOf(const std::vector<Item>& items, std::size_t begin, std::size_t end, bool trimTrailing) {
    // Blanks at a line's end would otherwise shift centred and right-aligned text to the left.
    if (trimTrailing)
        while (end > begin && isSpace(items[end - 1].cp)) --end;
    float w = 0.0f;
    for (std::size_t i = begin; i < end; ++i)
        w += items[i].advance + (i > begin ? kernBetween(items[i - 1], items[i]) : 0.0f);
    return w;
}

// Greedy breaking. Take "ab cd" with every advance 10, no kerning and width 45: d would reach 50,
// so the line ends at the space as [0, 2), the next starts at item 3, x is measured again as 10
// for the c already passed, and d is tried once more.
void breakLines(const std::vector<Item>& items, float width, bool wrap, std::vector<Line>& lines) {
    lines.clear();
    std::size_t start = 0, i = 0;
    std::ptrdiff_t lastSpace = -1;
    float x = 0.0f;
    while (i < items.size()) {
        const Item& it = items[i];
        if (it.cp == U'\n') {
            lines.push_back({start, i});
            start = ++i;
            x = 0.0f;
            lastSpace = -1;
            continue;
        }
        const float w = it.advance + (i > start ? kernBetween(items[i - 1], it) : 0.0f);
        // A line takes at least one item, so a glyph wider than the rect cannot loop forever.
        // Blanks never cause a break; they may hang over the edge.
        if (wrap && x + w > width && i > start && !isSpace(it.cp)) {
            if (lastSpace >= std::ptrdiff_t(start)) {
                lines.push_back({start, std::size_t(lastSpace)});
                start = std::size_t(lastSpace) + 1;
            } else {
                lines.push_back({start, i});
                start = i;
            }
            x = widthOf(items, start, i, false);
            lastSpace = -1;
            continue;  // look at item i again on the new line
        }
        if (isSpace(it.cp)) lastSpace = std::ptrdiff_t(i);
        x += w;
        ++i;
    }
    // Added even when no items are left: empty input gives one empty line, and a trailing newline
    // gives an empty last line.
    lines.push_back({start, items.size()});
}

}  // namespace

bool layoutText(const std::vector<TextRun>& runs, const UiRect& rect, const TextSettings& s,
                FontLibrary& fonts, TextBlock& out) {
    // Reset before the font check, so that a false return leaves an empty block.
    out.glyphs.clear();
    out.size = glm::vec2(0.0f);
    out.lineCount = 0;
    Font* regular = fonts.regular();
    if (!regular) return false;

    // Kept between calls: labels are laid out every frame.
    static thread_local std::vector<Item> items;
    static thread_local std::vector<Line> lines;
    items.clear();
    for (const TextRun& run : runs) {
        Font* font = run.style.bold ? fonts.bold() : regular;
        for (std::size_t i = 0; i < run.text.size();) {
            // The loop has no step of its own; decodeUtf8 has to move i forward.
            const char32_t cp = decodeUtf8(run.text, i);
            // Dropping carriage returns makes CRLF count as a single line break.
            if (cp == U'\r') continue;
            const int g = cp == U'\n' ? 0 : font->glyphIndex(cp);
            items.push_back({cp, &run.style, font, g, cp == U'\n' ? 0.0f : font->advance(g, run.style.size)});
        }
    }

    // A rect without width turns wrapping off, as otherwise each character would get its own line.
    breakLines(items, rect.size.x, s.wrap && rect.size.x > 0.0f, lines);
    float total = 0.0f;
    for (Line& line : lines) {
        line.width = widthOf(items, line.begin, line.end, true);
        float ascent = 0.0f, height = 0.0f;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Item& it = items[i];
            const float sz = it.style->size;
            ascent = std::max(ascent, it.font->ascent(sz));
            height = std::max(height, it.font->ascent(sz) - it.font->descent(sz) + it.font->lineGap(sz));
        }
        // A line without items has no font to measure, so the regular face at emptyLineSize gives
        // its height.
        if (height <= 0.0f) {
            const float sz = s.emptyLineSize;
            ascent = regular->ascent(sz);
            height = regular->ascent(sz) - regular->descent(sz) + regular->lineGap(sz);
        }
        line.ascent = ascent;
        // Spacing scales the height but not the ascent, so the extra room falls below the line,
        // the last one included. A height of 30 at spacing 1.5 advances by 45.
        line.height = height * s.lineSpacing;
        total += line.height;
        out.size.x = std::max(out.size.x, line.width);
    }
    out.size.y = total;
    out.lineCount = int(lines.size());

    // Relies on TextAnchor's order of three rows of three: MiddleRight is 5, giving column 2 and
    // row 1. Reordering the enum breaks this.
    const int column = int(s.alignment) % 3, row = int(s.alignment) / 3;
    // y points up. For a rect from 0 to 100 and 40 of text, the top is 100, 70 or 40 for upper,
    // middle and lower.
    float top = row == 0 ? rect.max().y : row == 1 ? rect.center().y + total * 0.5f : rect.min.y + total;
    const float pixelScale = std::max(s.pixelScale, 1e-3f);
    GlyphAtlas& atlas = fonts.atlas();
    for (const Line& line : lines) {
        const float baseline = top - line.ascent;
        float pen = column == 0   ? rect.min.x
                    : column == 1 ? rect.center().x - line.width * 0.5f
                                  : rect.max().x - line.width;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Item& it = items[i];
            // The same kerning rule as in widthOf, so the drawn line matches the width used to
            // align it.
            if (i > line.begin) pen += kernBetween(items[i - 1], it);
            if (!isSpace(it.cp)) {
                // Rasterised at the size it covers on screen, drawn back at canvas size.
                const int px = std::clamp(int(std::lround(it.style->size * pixelScale)), 1, kMaxGlyphPixels);
                // Undoes the raster scale, rounding and clamping included. Size 24 at pixelScale
                // 1.5 is rasterised at 36 if the limit allows, and a bitmap 30 wide is drawn 20
                // wide.
                const float toCanvas = it.style->size / float(px);
                if (const Glyph* g = it.font->glyph(it.glyph, px, atlas); g && g->size.x > 0.0f) {
                    PlacedGlyph pg;
                    pg.min = glm::vec2(pen, baseline) + g->offset * toCanvas;
                    pg.max = pg.min + g->size * toCanvas;
                    pg.uvMin = g->uvMin;
                    pg.uvMax = g->uvMax;
                    pg.color = it.style->color;
                    out.glyphs.push_back(pg);
                }
            }
            pen += it.advance;
        }
        top -= line.height;
    }
    return true;
}

}  // namespace ob::ui
