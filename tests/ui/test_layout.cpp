// Rect layout on canvases scaled from 1280 × 720 to the screen.
#include <cmath>

#include "tests/ui/ui_fixture.h"

namespace obtest {
namespace {

using ob::ui::RectTransform;

// Checks where rects land on the screen once anchors, pivots, canvas scale and safe insets are
// applied. The tests build rects in canvas pixels, set the screen size or insets through free
// functions, and then read corners back in screen pixels. Layout follows those settings without
// the rects being rebuilt, so one set of rects can serve several screens. Corners come in the
// order bottom-left, bottom-right, top-right, top-left, with y pointing up.
struct Screen {
    glm::ivec2 size;
    // The geometric mean of the two ratios: for 2400 × 1080 these are 1.875 and 1.5, and the
    // square root of 2.8125 is 1.677051.
    float scale;  // expected screen pixels per canvas pixel (width/height matched half and half)
};
// 1280 × 720 is the reference; 2400 × 1080 is a wide phone; 800 × 600 a small 4:3 window.
const Screen kScreens[] = {{{1280, 720}, 1.0f}, {{2400, 1080}, 1.677051f}, {{800, 600}, 0.721688f}};

void expectNear(glm::vec2 got, glm::vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
}

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, CornersStayPinnedAndPanelsStretchAtEveryResolution) {
    ob::GameObject& canvas = makeCanvas();
    // With anchor and pivot both at the top-right, the position is the margin itself. The far
    // corner is then 20 + 200 = 220 across and 20 + 80 = 100 down from the screen corner, times
    // the scale.
    auto& topRight = *rect("Pause", canvas,
                           {.anchorMin = {1, 1},
                            .anchorMax = {1, 1},
                            .pivot = {1, 1},
                            .position = {-20, -20},
                            .size = {200, 80}})
                          .getComponent<RectTransform>();
    auto& bottomLeft = *rect("Joystick", canvas,
                             {.anchorMin = {0, 0},
                              .anchorMax = {0, 0},
                              .pivot = {0, 0},
                              .position = {40, 40},
                              .size = {240, 240}})
                            .getComponent<RectTransform>();
    // Between spread anchors, size is added to the parent's size: -40 makes the panel 40 smaller
    // in total, 20 on each side, or 1240 × 680 on the reference screen.
    ob::GameObject& panelGo =
        rect("Panel", canvas, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-40, -40}});
    auto& panel = *panelGo.getComponent<RectTransform>();
    auto& footer = *rect("Footer", panelGo,
                         {.anchorMin = {0.5f, 0},
                          .anchorMax = {0.5f, 0},
                          .pivot = {0.5f, 0},
                          .position = {0, 10},
                          .size = {100, 50}})
                        .getComponent<RectTransform>();

    for (const Screen& s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.size.x << "x" << s.size.y);
        // Comes before any reading, since the scale factor and all corners below depend on it.
        ob::ui::setScreenPixels(s.size);
        const glm::vec2 W(s.size);
        EXPECT_NEAR(canvas.getComponent<ob::ui::Canvas>()->scaleFactor(), s.scale, 1e-4f);

        glm::vec2 c[4];
        topRight.screenCorners(c);
        expectNear(c[2], W - glm::vec2(20 * s.scale), "top-right corner keeps its margin");
        expectNear(c[0], W - glm::vec2(220, 100) * s.scale, "and its size");

        bottomLeft.screenCorners(c);
        expectNear(c[0], glm::vec2(40 * s.scale), "bottom-left corner keeps its margin");
        expectNear(c[2], glm::vec2(280 * s.scale), "and stays square");

        panel.screenCorners(c);
        expectNear(c[0], glm::vec2(20 * s.scale), "stretched panel: 20 reference pixels in from each side");
        expectNear(c[2], W - glm::vec2(20 * s.scale), "stretched panel, top-right");

        footer.screenCorners(c);
        // The panel's bottom is 20 up and the footer sits 10 above that, so 30 canvas pixels in
        // all.
        expectNear((c[0] + c[1]) * 0.5f, glm::vec2(W.x / 2, 30 * s.scale),
                   "nested: centred on the panel's bottom");
        EXPECT_NEAR(c[1].x - c[0].x, 100 * s.scale, 0.01f);
    }
}

TEST_F(LayoutTest, ADisplayCutOutPushesTheUiInsideTheSafeArea) {
    ob::GameObject& canvas = makeCanvas();
    auto& topLeft = *rect("Pause", canvas,
                          {.anchorMin = {0, 1},
                           .anchorMax = {0, 1},
                           .pivot = {0, 1},
                           .position = {20, -20},
                           .size = {100, 50}})
                         .getComponent<RectTransform>();
    auto& full = *rect("Panel", canvas, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}})
                      .getComponent<RectTransform>();
    // A 2400 × 1080 phone held landscape with its notch on the left and a gesture bar below.
    ob::ui::setScreenPixels({2400, 1080});
    // Insets are in screen pixels and are not scaled, while the button's margin is: its left edge
    // lands at 96 + 20 × 1.677 = 129.5. The area left for the UI is 96..2400 by 48..1080.
    ob::ui::setSafeInsets({.left = 96, .top = 0, .right = 0, .bottom = 48});
    const float scale = canvas.getComponent<ob::ui::Canvas>()->scaleFactor();
    EXPECT_NEAR(scale, 1.677051f, 1e-4f) << "the scale still follows the whole screen";
    glm::vec2 c[4];
    topLeft.screenCorners(c);
    expectNear(c[3], glm::vec2(96 + 20 * scale, 1080 - 20 * scale), "the corner button clears the notch");
    full.screenCorners(c);
    expectNear(c[0], {96, 48}, "a stretched panel starts at the safe area");
    expectNear(c[2], {2400, 1080}, "and reaches the uncovered edges");
    EXPECT_FALSE(full.containsScreenPoint({50, 500})) << "the notch is not a touch target";

    ob::ui::setSafeInsets({.left = -5, .top = 0, .right = 0, .bottom = 0});
    full.screenCorners(c);
    expectNear(c[0], {0, 0}, "a negative inset counts as none");
    // The insets belong to no single canvas, so they are cleared for the tests that follow.
    ob::ui::setSafeInsets({});
}

TEST_F(LayoutTest, RotationAndScaleTurnTheRectAboutItsPivot) {
    ob::GameObject& canvas = makeCanvas();
    auto& rt = *rect("Bar", canvas, {.size = {200, 100}}).getComponent<RectTransform>();
    // The rect covered 540..740 by 310..410 and now covers 590..690 by 260..460. The first point
    // below is inside only after the turn, the second only before it.
    rt.rotation = 90.0f;  // counter-clockwise: the long side now stands upright
    EXPECT_TRUE(rt.containsScreenPoint({640, 440}));
    EXPECT_FALSE(rt.containsScreenPoint({720, 360}));
    glm::vec2 c[4];
    rt.screenCorners(c);
    // Corners keep their index as the rect turns: the offset (-100, -50) from the pivot becomes
    // (50, -100), so corner 0 is now at the lower right on screen.
    expectNear(c[0], {690, 260}, "bottom-left corner after a quarter turn");

    // Rotation is cleared so that scale is tested alone: 200 × 100 becomes 100 × 200 about (640,
    // 360).
    rt.rotation = 0.0f;
    rt.scale = {0.5f, 2.0f};
    rt.screenCorners(c);
    expectNear(c[0], {590, 260}, "scaled about the centre pivot");
    expectNear(c[2], {690, 460}, "scaled about the centre pivot");
}

TEST_F(LayoutTest, ScreenPointsMapToPointsLocalToThePivot) {
    // The joystick reads pointer positions relative to its pivot, in canvas pixels.
    ob::ui::setScreenPixels({2560, 1440});  // scale 2
    ob::GameObject& canvas = makeCanvas();
    auto& rt = *rect("Joystick", canvas,
                     {.anchorMin = {0, 0},
                      .anchorMax = {0, 0},
                      .pivot = {0, 0},
                      .position = {40, 40},
                      .size = {200, 200}})
                    .getComponent<RectTransform>();
    glm::vec2 local;
    // The pivot is at (40, 40) × 2 = (80, 80) on screen. The point is (300, 100) away from it,
    // which halves to (150, 50) canvas pixels.
    ASSERT_TRUE(rt.screenPointToLocalPoint({80 + 300, 80 + 100}, local));
    expectNear(local, {150, 50}, "local to the bottom-left pivot, in canvas pixels");

    // A scale of zero puts the whole rect on one point and cannot be undone, so the call has to
    // report failure through its result.
    rt.scale = {0, 0};
    EXPECT_FALSE(rt.screenPointToLocalPoint({100, 100}, local)) << "a collapsed rect has no local points";
}

TEST_F(LayoutTest, MatchBlendsBetweenWidthAndHeight) {
    struct Case {
        float match;
        glm::vec2 screen;
        float scale;
    };
    // Match 0 follows the width (2560 / 1280 = 2) and match 1 the height (720 / 720 = 1). Ratios
    // of 1 and 2 at one half give the square root of 2, not the plain average of 1.5. A match of 7
    // is clamped to 1 and so gives the height's ratio.
    for (const Case& c :
         {Case{0.0f, {2560, 720}, 2.0f}, Case{1.0f, {2560, 720}, 1.0f}, Case{0.5f, {2560, 1440}, 2.0f},
          Case{0.5f, {1280, 1440}, std::sqrt(2.0f)}, Case{7.0f, {2560, 720}, 1.0f}}) {
        EXPECT_NEAR(ob::ui::canvasScale(c.screen, {1280, 720}, c.match), c.scale, 1e-4f)
            << "match " << c.match << " at " << c.screen.x << "x" << c.screen.y;
    }
}

}  // namespace
}  // namespace obtest
