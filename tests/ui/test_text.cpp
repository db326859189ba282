// Text drawn with the TrueType font: line breaking, alignment, sizes from tags, kerning.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "tests/ui/ui_fixture.h"

namespace obtest {
namespace {

using ob::ui::FontLibrary;
using ob::ui::TextAnchor;

// Lays out and draws text with a real font, then checks what can be measured: line counts, glyph
// bounds, widths and atlas texels. Layout tests turn markup into glyph boxes through one helper,
// while drawing tests put a label on a canvas and read the draw list. The font library is a single
// instance shared by all these tests, so a test that changes its font path must set it back.
class TextTest : public UiTest {
protected:
    // Skipping here keeps the test body from running, so the tests of this fixture can use the
    // regular font without a null check.
    void SetUp() override {
        if (!FontLibrary::instance().regular()) GTEST_SKIP() << "no DejaVu Sans on this machine";
    }
    ob::ui::TextBlock layout(const std::string& markup, glm::vec2 size,
                             TextAnchor align = TextAnchor::UpperLeft, bool wrap = true) {
        ob::ui::TextBlock block;
        ob::ui::TextSettings s;
        s.alignment = align;
        s.wrap = wrap;
        // The rect starts at the origin, so glyph positions compare directly with the size passed
        // in. Untagged text is white, 24 high and not bold.
        EXPECT_TRUE(ob::ui::layoutText(ob::ui::parseRichText(markup, {{1, 1, 1, 1}, 24.0f, false}),
                                       {glm::vec2(0.0f), size}, s, FontLibrary::instance(), block));
        return block;
    }
    static glm::vec4 bounds(const ob::ui::TextBlock& b) {  // min x, min y, max x, max y of the glyphs
        // The box starts inside out, so the first glyph replaces all four sides. Without glyphs it
        // stays that way.
        glm::vec4 r{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& g : b.glyphs)
            r = {std::min(r.x, g.min.x), std::min(r.y, g.min.y), std::max(r.z, g.max.x),
                 std::max(r.w, g.max.y)};
        return r;
    }
};

TEST_F(TextTest, LongLinesWrapAtSpacesInsideTheRect) {
    const auto one = layout("MISSION COMPLETE! WELL DONE", {1000, 300});
    EXPECT_EQ(one.lineCount, 1);
    const auto wrapped = layout("MISSION COMPLETE! WELL DONE", {200, 300});
    // The exact number of lines depends on the font's widths, so only a lower bound is checked.
    EXPECT_GE(wrapped.lineCount, 2);
    EXPECT_LE(bounds(wrapped).z, 200.5f) << "no glyph past the right edge";
    EXPECT_EQ(wrapped.glyphs.size(), one.glyphs.size()) << "the same letters, only on more lines";
    EXPECT_EQ(layout("a\nb\n\nc", {200, 300}).lineCount, 4) << "newlines, an empty line included";
    // With wrapping off the text stays on one line even though the rect is too narrow for it.
    EXPECT_EQ(layout("MISSION COMPLETE! WELL DONE", {200, 300}, TextAnchor::UpperLeft, false).lineCount, 1);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRect) {
    const glm::vec4 left = bounds(layout("88", {400, 200}, TextAnchor::UpperLeft));
    EXPECT_LT(left.x, 5.0f);
    // The y axis points up, so the top of this rect is at 200 and the first line must reach above
    // 170.
    EXPECT_GT(left.w, 170.0f) << "first line at the top";
    const glm::vec4 mid = bounds(layout("88", {400, 200}, TextAnchor::MiddleCenter));
    EXPECT_NEAR((mid.x + mid.z) / 2, 200.0f, 2.0f);
    // The bounds cover the glyphs and not the whole line box, so the vertical centre gets more
    // slack than the horizontal one.
    EXPECT_NEAR((mid.y + mid.w) / 2, 100.0f, 8.0f);
    const glm::vec4 right = bounds(layout("88", {400, 200}, TextAnchor::LowerRight));
    EXPECT_NEAR(right.z, 400.0f, 3.0f);
    EXPECT_LT(right.y, 10.0f);
}

TEST_F(TextTest, SizeTagsMakeBiggerGlyphs) {
    const auto block = layout("<size=48>8</size>8", {400, 200});
    ASSERT_EQ(block.glyphs.size(), 2u);
    const float big = block.glyphs[0].max.y - block.glyphs[0].min.y,
                small = block.glyphs[1].max.y - block.glyphs[1].min.y;
    // The tag's 48 is twice the base 24; a ratio from 1.85 to 2.15 passes.
    EXPECT_NEAR(big / small, 2.0f, 0.15f);
    EXPECT_NEAR(block.glyphs[0].min.y, block.glyphs[1].min.y, 1.5f) << "on one baseline";
}

TEST_F(TextTest, KerningPullsPairsTogether) {
    const float pair = layout("AV", {400, 100}).size.x;
    // A letter laid out alone has no neighbour to kern with, so the sum of the two widths is the
    // unkerned width.
    const float apart = layout("A", {400, 100}).size.x + layout("V", {400, 100}).size.x;
    EXPECT_LT(pair, apart - 0.5f);
}

TEST_F(TextTest, GlyphsAreRasterisedAtTheirSizeOnScreen) {
    ob::GameObject& canvas = makeCanvas();
    auto& label = rect("Label", canvas, {.size = {300, 100}}).addComponent<ob::ui::RichText>();
    label.text = "<color=#ff0000>H</color>";
    // Measures the letter in atlas texels: the span of its v coordinates times the atlas height.
    // The height is read after drawing, so it belongs to the same atlas state as the coordinates.
    // One letter only, or the span would cover several glyphs.
    const auto texelHeight = [&] {
        const ob::UiDrawList list = draw();
        EXPECT_FALSE(list.vertices.empty());
        EXPECT_EQ(list.vertices[0].color, (ob::Color{1, 0, 0, 1})) << "the tag's colour reaches the vertices";
        float lo = 1, hi = 0;
        // The limits start at opposite ends of the 0 to 1 range, so the first vertex sets both.
        for (const ob::UiVertex& v : list.vertices) lo = std::min(lo, v.uv.y), hi = std::max(hi, v.uv.y);
        return (hi - lo) * float(FontLibrary::instance().atlas().image().height);
    };
    const float at720 = texelHeight();
    // Only the screen's pixel count changes; the label keeps its size and its text.
    ob::ui::setScreenPixels({2560, 1440});
    const float at1440 = texelHeight();
    EXPECT_NEAR(at1440 / at720, 2.0f, 0.2f) << "twice the screen pixels, twice the glyph's pixels";
}

TEST(FontLibraryTest, AMissingFontFileIsReportedAndDrawsNothing) {
    ob::log::Capture log;
    FontLibrary& fonts = FontLibrary::instance();
    fonts.setFontPath("/no/such/font.ttf");
    EXPECT_EQ(fonts.regular(), nullptr);
    // The second request must fail quietly: two calls, but one log line below.
    EXPECT_EQ(fonts.regular(), nullptr);
    EXPECT_TRUE(log.contains("/no/such/font.ttf"));
    EXPECT_EQ(log.lines().size(), 1u) << "said once";
    // Without this the shared library would go on looking for the missing file in later tests.
    fonts.setFontPath("");
    if (!fonts.regular()) GTEST_SKIP() << "no DejaVu Sans on this machine";
    EXPECT_NE(fonts.bold(), fonts.regular()) << "DejaVu Sans Bold sits next to DejaVu Sans";
}

// Damaged fonts (a bad --font file, or a damaged system font) never crash: they are no font, or a font
// whose broken glyphs are blank.
TEST_F(TextTest, ADamagedFontIsNoFontOrBlankGlyphsNeverACrash) {
    // Taken before any damaged file is set, because the path of the working font is the source for
    // every case.
    const std::string good = FontLibrary::instance().regular()->path();
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the cuts at 11 and 200 bytes and the damage from byte 300 inside the file.
    ASSERT_GT(bytes.size(), 4096u);
    auto flipped = [&](std::size_t from) {
        std::string b = bytes;
        // Every 97th byte from the start offset is changed, and an XOR with a non-zero value never
        // leaves a byte as it was. The damage is the same on each run, and everything before the
        // offset stays intact.
        for (std::size_t i = from; i < b.size(); i += 97) b[i] = char(b[i] ^ 0x5a);
        return b;
    };
    struct Case {
        const char* name;
        std::string data;
        bool noFont;  // must be refused at load; otherwise either outcome is fine
    };
    const Case cases[] = {
        {"empty", "", true},
        {"shorter than a header", bytes.substr(0, 11), true},
        {"table directory only", bytes.substr(0, 200), true},
        {"not a font", "this is a text file, not a font at all\n", true},
        {"truncated at half", bytes.substr(0, bytes.size() / 2), false},
        {"tables damaged", flipped(300), false},
        {"glyphs damaged", flipped(bytes.size() / 3), false},
    };
    const std::string file = ::testing::TempDir() + "/ob_damaged_font.ttf";
    ob::GameObject& canvas = makeCanvas();
    auto& label = rect("Label", canvas, {.size = {600, 100}}).addComponent<ob::ui::RichText>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the library is told to use it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.data;
        // A new capture for each case, so an earlier case's message cannot satisfy the check
        // below.
        ob::log::Capture log;
        FontLibrary::instance().setFontPath(file);
        // Several sizes make the damaged outlines go through rasterising more than once. The draw
        // list is ignored, since getting through the call is the test.
        for (int size : {9, 14, 40, 200}) {
            label.text = "<size=" + std::to_string(size) + ">AVg Wij 0123 \u00e9\u00df</size>";
            draw();
        }
        if (c.noFont) {
            EXPECT_EQ(FontLibrary::instance().regular(), nullptr);
            EXPECT_TRUE(log.contains("UI: no font")) << "the clean fallback";
        }
    }
    // The library lets go of the file before it is deleted.
    FontLibrary::instance().setFontPath("");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace obtest
