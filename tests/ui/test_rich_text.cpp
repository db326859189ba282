// Rich text markup of the HUD labels, and UTF-8 decoding.
#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"
#include "engine/ui/utf8.h"

namespace ob::ui {
namespace {

// Checks how markup is split into styled text runs, how colour values are read and how UTF-8 bytes
// become code points. Exact run lists go through one helper, which parses against the base style
// below and compares text and style run by run. Where only the surviving characters matter, a test
// joins the runs itself.
const TextStyle kBase{Color{1, 1, 1, 1}, 24.0f, false};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

// The defaults match the base style, so style() stands for untagged text; size and weight are
// written out here and must change along with it.
TextStyle style(Color c = kBase.color, float size = 24.0f, bool bold = false) { return {c, size, bold}; }

struct Expect {
    std::string text;
    TextStyle style;
};

void expectRuns(const std::string& markup, const std::vector<Expect>& want) {
    SCOPED_TRACE(markup);
    const std::vector<TextRun> got = parseRichText(markup, kBase);
    // A wrong count ends the helper here, since the loop indexes both lists by the same number.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << "run " << i;
        EXPECT_EQ(got[i].style, want[i].style) << "run " << i << " (" << got[i].text << ")";
    }
}

TEST(RichText, TagsStyleTheirTextAndNest) {
    expectRuns("KILLS 3", {{"KILLS 3", style()}});
    expectRuns("<color=#ff0000>12</color> / 30", {{"12", style(kRed)}, {" / 30", style()}});
    expectRuns("<b>a<color=#00ff00>b<size=40>c</size>d</color>e</b>f", {{"a", style(kBase.color, 24, true)},
                                                                        {"b", style(kGreen, 24, true)},
                                                                        {"c", style(kGreen, 40, true)},
                                                                        {"d", style(kGreen, 24, true)},
                                                                        {"e", style(kBase.color, 24, true)},
                                                                        {"f", style()}});
    // A closing tag ends the latest open tag of its own kind, whatever opened after it.
    expectRuns("<b><color=red>x</b>y</color>z",
               {{"x", style(kRed, 24, true)}, {"y", style(kRed)}, {"z", style()}});
    // Closing a size returns to the one around it: 20 goes back to 10, and only then to the base
    // 24.
    expectRuns("<size=10><size=20>a</size>b</size>c",
               {{"a", style(kBase.color, 20)}, {"b", style(kBase.color, 10)}, {"c", style()}});
}

TEST(RichText, WhatIsNotOneOfOurTagsStaysText) {
    for (const char* literal : {"<i>x</i>", "<color=nope>x", "<size=-4>x", "<size=big>x", "a < b > c",
                                "</b>stray", "</color>x", "<color=#ff0000", "<>", "<b", "x<b><"}) {
        std::vector<TextRun> runs = parseRichText(literal, kBase);
        std::string all;
        // Joining the runs ignores where the parser splits them; the test only demands that no
        // character is lost or added.
        for (const TextRun& r : runs) all += r.text;
        const std::string s(literal);
        // Only a well-formed <b> (in "x<b><") is taken out.
        const std::string want = s == "x<b><" ? "x<" : s;
        EXPECT_EQ(all, want) << literal;
    }
}

TEST(RichText, UnclosedTagsRunToTheEnd) {
    expectRuns("<b>bold to the end", {{"bold to the end", style(kBase.color, 24, true)}});
    expectRuns("ok <color=#ff0000>red", {{"ok ", style()}, {"red", style(kRed)}});
    // The single closing tag ends the inner bold and the outer one stays open, so y is bold too.
    // Neighbours of equal style come back as one run, xy.
    expectRuns("<b><b>x</b>y", {{"xy", style(kBase.color, 24, true)}});
    EXPECT_TRUE(parseRichText("", kBase).empty());
    EXPECT_TRUE(parseRichText("<b></b>", kBase).empty());
}

TEST(RichText, ColourValues) {
    struct Case {
        const char* text;
        bool ok;
        Color color;
    };
    // A short form doubles each digit, so alpha 8 becomes 0x88, which is 136. Four digits include
    // alpha: #ff00 is yellow with alpha 0. Five digits fit no form, and names are case-sensitive.
    for (const Case& c :
         {Case{"#ff0000", true, {1, 0, 0, 1}}, Case{"#00FF0080", true, {0, 1, 0, 128 / 255.0f}},
          Case{"#f00", true, {1, 0, 0, 1}}, Case{"#0f08", true, {0, 1, 0, 136 / 255.0f}},
          Case{"white", true, {1, 1, 1, 1}}, Case{"orange", true, {1, 0.65f, 0, 1}},
          Case{"#ff00", true, {1, 1, 0, 0}}, Case{"#ff000", false, {}}, Case{"#gg0000", false, {}},
          Case{"Red", false, {}}, Case{"", false, {}}}) {
        Color out{0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_EQ(parseColorValue(c.text, out), c.ok) << c.text;
        // What a refused value leaves in the output is deliberately not checked.
        if (!c.ok) continue;
        EXPECT_NEAR(out.r, c.color.r, 1e-3f) << c.text;
        EXPECT_NEAR(out.g, c.color.g, 1e-3f) << c.text;
        EXPECT_NEAR(out.b, c.color.b, 1e-3f) << c.text;
        EXPECT_NEAR(out.a, c.color.a, 1e-3f) << c.text;
    }
    expectRuns("<color=\"#ff0000\">q</color>", {{"q", style(kRed)}});
}

TEST(Utf8, DecodesCodePointsAndReplacesMalformedBytes) {
    // One character of each encoded length, from one byte to four.
    EXPECT_EQ(decodeUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              (std::u32string{U'A', 0xE9, 0x20AC, 0x1F600}));
    const char32_t R = kReplacementChar;
    EXPECT_EQ(decodeUtf8("\xFFx"), (std::u32string{R, U'x'})) << "stray byte";
    EXPECT_EQ(decodeUtf8("\xC3"), (std::u32string{R})) << "cut short";
    // Each byte of a bad sequence gives its own replacement: C0 is refused, then AF is a
    // continuation byte with no lead.
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), (std::u32string{R, R})) << "overlong";
    // These bytes would decode to 0xD800, which UTF-8 does not allow.
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), (std::u32string{R, R, R})) << "surrogate";
    // Decoding resumes at the byte that broke the sequence, so the bracket survives.
    EXPECT_EQ(decodeUtf8("\xE2\x28\xA1"), (std::u32string{R, U'(', R})) << "bad continuation";
}

}  // namespace
}  // namespace ob::ui
