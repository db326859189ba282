// UI batches joined across texture changes: fewer draw calls, and on every pixel the same triangle
// ends up on top as before.
#include <gtest/gtest.h>

#include <array>

#include "engine/render/ui_batch_merger.h"

namespace {

constexpr ob::TextureId kSprites = 2, kGlyphs = 3;

struct Rect {
    glm::vec2 min, max;
    ob::TextureId texture;
};

ob::UiDrawList listOf(std::initializer_list<Rect> rects) {
    ob::UiDrawList list;
    for (const Rect& r : rects) list.addRect(r.min, r.max, ob::Color{}, r.texture);
    return list;
}

bool inside(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const auto side = [](glm::vec2 o, glm::vec2 u, glm::vec2 v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// What a pixel shows: the first vertex of the last triangle drawn over it and its texture (or none).
std::pair<int, ob::TextureId> topAt(const ob::UiDrawList& list, glm::vec2 p) {
    std::pair<int, ob::TextureId> top{-1, 0};
    for (const ob::UiBatch& b : list.batches)
        for (uint32_t i = b.firstIndex; i + 2 < b.firstIndex + b.indexCount; i += 3) {
            const uint32_t* t = &list.indices[i];
            if (inside(p, list.vertices[t[0]].position, list.vertices[t[1]].position,
                       list.vertices[t[2]].position))
                top = {int(t[0]), b.texture};
        }
    return top;
}

void expectSamePicture(const ob::UiDrawList& before, const ob::UiDrawList& after) {
    for (float y = 0.5f; y < 200.0f; y += 4.0f)
        for (float x = 0.5f; x < 400.0f; x += 4.0f)
            ASSERT_EQ(topAt(before, {x, y}), topAt(after, {x, y})) << "at " << x << ", " << y;
}

struct Case {
    const char* what;
    ob::UiDrawList list;
    std::size_t batchesAfter;
};

TEST(UiBatchMerger, JoinsWhatNothingInBetweenCoversAndKeepsThePicture) {
    const Case cases[] = {
        {"buttons with their labels side by side: every sprite, then every label",
         listOf({{{10, 10}, {90, 50}, kSprites},
                 {{20, 20}, {80, 40}, kGlyphs},
                 {{110, 10}, {190, 50}, kSprites},
                 {{120, 20}, {180, 40}, kGlyphs},
                 {{210, 10}, {290, 50}, kSprites},
                 {{220, 20}, {280, 40}, kGlyphs}}),
         2},
        {"a sprite over a label stays over it",
         listOf(
             {{{10, 10}, {90, 50}, kSprites}, {{20, 20}, {80, 40}, kGlyphs}, {{50, 30}, {70, 45}, kSprites}}),
         3},
        {"two labels far apart, then a sprite between them: their span is no reason to wait",
         listOf({{{100, 100}, {120, 120}, kSprites},
                 {{0, 0}, {20, 20}, kGlyphs},
                 {{300, 100}, {320, 120}, kSprites},
                 {{380, 0}, {400, 20}, kGlyphs},
                 {{150, 5}, {250, 15}, kSprites}}),
         2},
        {"a full-screen sprite after everything keeps everything under it",
         listOf({{{10, 10}, {90, 50}, kSprites},
                 {{20, 20}, {80, 40}, kGlyphs},
                 {{110, 10}, {190, 50}, kSprites},
                 {{0, 0}, {400, 200}, 1},
                 {{120, 20}, {180, 40}, kGlyphs}}),
         4},
        {"edges that only touch do not overlap",
         listOf(
             {{{0, 0}, {50, 50}, kSprites}, {{50, 0}, {100, 50}, kGlyphs}, {{100, 0}, {150, 50}, kSprites}}),
         2},
    };
    ob::UiBatchMerger merger;  // one for all: its scratch space carries over as between frames
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ob::UiDrawList merged = c.list;
        merger.merge(merged);
        EXPECT_EQ(merged.batches.size(), c.batchesAfter);
        EXPECT_EQ(merged.indices.size(), c.list.indices.size());
        expectSamePicture(c.list, merged);
    }
}

// The scene layer (edge shades drawn at the 3D view's resolution) may be joined within itself, but no
// HUD batch after it may join it: that HUD part would be drawn blurred, under the rest.
TEST(UiBatchMerger, KeepsTheSceneLayerApart) {
    ob::UiDrawList list;
    list.addRect({0, 0}, {40, 200}, ob::Color{}, kSprites);     // left shade
    list.addRect({60, 0}, {80, 20}, ob::Color{}, kGlyphs);      // a label between the shades
    list.addRect({360, 0}, {400, 200}, ob::Color{}, kSprites);  // right shade
    list.endSceneLayer();
    list.addRect({200, 80}, {240, 120}, ob::Color{}, kSprites);  // the crosshair
    list.addRect({100, 80}, {140, 120}, ob::Color{}, kGlyphs);
    ASSERT_EQ(list.sceneBatches, 3u);
    const ob::UiDrawList before = list;
    ob::UiBatchMerger().merge(list);
    ASSERT_EQ(list.sceneBatches, 2u) << "the two shades joined, the label between them stays apart";
    EXPECT_EQ(list.batches[0].indexCount, 12u);
    EXPECT_EQ(list.batches.size(), 4u) << "the crosshair and the last label keep batches of their own";
    expectSamePicture(before, list);
}

TEST(UiBatchMerger, LeavesAListWithABatchPastItsIndicesAsItIs) {
    ob::UiDrawList list = listOf(
        {{{10, 10}, {90, 50}, kSprites}, {{20, 20}, {80, 40}, kGlyphs}, {{110, 10}, {190, 50}, kSprites}});
    list.batches.back().indexCount += 6;
    const ob::UiDrawList before = list;
    ob::UiBatchMerger().merge(list);
    EXPECT_EQ(list.batches.size(), before.batches.size());
    EXPECT_EQ(list.indices, before.indices);
}

}  // namespace
