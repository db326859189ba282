// Feeds arbitrary bytes to the font reader as a font file. What FreeType accepts is measured and its
// glyphs rasterised at small (hinted) and large sizes into a small atlas: a damaged font may be no font
// or blank glyphs, but nothing may crash, leak or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/font.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();  // libFuzzer keeps the input that broke an invariant
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ob::log::setConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto font = ob::ui::Font::fromBytes(std::vector<unsigned char>(data, data + size), "fuzz.ttf", error);
    if (!font) {
        check(!error.empty());
        return 0;
    }
    ob::ui::GlyphAtlas atlas(256);  // small, so a run also fills it and makes room
    (void)font->ascent(16.0f), (void)font->descent(16.0f), (void)font->lineGap(16.0f);
    int previous = 0;
    for (char32_t cp : {U'A', U'V', U'g', U'0', U' ', U'\u00e9', U'\u2715', U'\U0001F600'}) {
        const int g = font->glyphIndex(cp);
        (void)font->advance(g, 24.0f);
        (void)font->kerning(previous, g, 24.0f);
        previous = g;
        for (int px : {7, 14, 33, 120}) {
            const ob::ui::Glyph* glyph = font->glyph(g, px, atlas);
            if (!glyph) continue;
            check(glyph->size.x >= 0.0f && glyph->size.y >= 0.0f);
            check(glyph->uvMin.x >= 0.0f && glyph->uvMax.x <= 1.0f && glyph->uvMin.y >= 0.0f &&
                  glyph->uvMax.y <= 1.0f);
        }
    }
    return 0;
}
