// What an image puts in the draw list: fills (bars, rings) and nine-sliced buttons.
#include "engine/core/log.h"
#include "engine/ui/sprite_atlas.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/ui_sprites.h"

namespace obtest {
namespace {

using ob::ui::FillMethod;
using ob::ui::ImageType;

// Checks the geometry an image emits by drawing it and measuring the resulting list. The fixture
// places one 200 × 200 image in the centre of the canvas, and the tests change its type, fill,
// size or sprite before calling draw. Covered area tells how much was drawn, while sample points
// tell where, since a fill from the wrong side would have the same area. The sprite tests also go
// through the shared atlas, whose recipes outlive a single test.
class ImageFillTest : public UiTest {
protected:
    ImageFillTest() {
        // A 200 × 200 image centred on the 1280 × 720 canvas: it spans 540..740 and 260..460.
        image = imageRect("Fill", makeCanvas(), {.size = {200, 200}}).getComponent<ob::ui::Image>();
        // Filled is the starting type; tests about plain or nine-sliced images have to set their
        // own.
        image->type = ImageType::Filled;
    }
    ob::ui::Image* image;
};

// Screen y points up, so a positive fy is the upper half: at(0.5f, 0.9f) is (690, 450).
glm::vec2 at(float fx, float fy) { return {640 + fx * 100, 360 + fy * 100}; }  // -1..1 across the image

// Origins as the cases use them: horizontal 0 is left and 1 right, vertical 1 is top, radial 0 is
// bottom, 1 right and 2 top. The radial amounts are multiples of an eighth of a turn, where the
// share of the turn equals the share of a square's area. An eighth clockwise from the bottom is
// the triangle between the centre, the middle of the bottom edge and the bottom-left corner: 100 ×
// 100 / 2 = 5000 of 40000.
TEST_F(ImageFillTest, FillsCoverTheirShareFromTheirOrigin) {
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;  // fraction of the image
        std::vector<glm::vec2> inside, outside;
    };
    const Case cases[] = {
        {"horizontal half from the left",
         FillMethod::Horizontal,
         0,
         true,
         0.5f,
         0.5f,
         {at(-0.5f, 0.9f)},
         {at(0.5f, 0)}},
        {"horizontal quarter from the right",
         FillMethod::Horizontal,
         1,
         true,
         0.25f,
         0.25f,
         {at(0.75f, 0)},
         {at(0.25f, 0)}},
        {"vertical half from the top",
         FillMethod::Vertical,
         1,
         true,
         0.5f,
         0.5f,
         {at(0, 0.5f)},
         {at(0, -0.5f)}},
        {"radial quarter from the top, clockwise",
         FillMethod::Radial360,
         2,
         true,
         0.25f,
         0.25f,
         {at(0.5f, 0.5f)},
         {at(-0.5f, 0.5f), at(0.5f, -0.5f)}},
        {"radial quarter from the top, counter-clockwise",
         FillMethod::Radial360,
         2,
         false,
         0.25f,
         0.25f,
         {at(-0.5f, 0.5f)},
         {at(0.5f, 0.5f)}},
        {"radial eighth from the bottom, clockwise",
         FillMethod::Radial360,
         0,
         true,
         0.125f,
         0.125f,
         {at(-0.6f, -0.9f)},
         {at(0.6f, -0.9f), at(-0.9f, -0.3f)}},
        {"radial three quarters from the right",
         FillMethod::Radial360,
         1,
         true,
         0.75f,
         0.75f,
         {at(0.5f, -0.5f), at(-0.5f, -0.5f), at(-0.5f, 0.5f)},
         {at(0.5f, 0.5f)}},
        {"empty", FillMethod::Radial360, 0, true, 0.0f, 0.0f, {}, {at(0, 0)}},
        {"over-full clamps", FillMethod::Horizontal, 0, true, 1.5f, 1.0f, {at(0.9f, 0.9f)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        const ob::UiDrawList list = draw();
        // A quarter fill has to cover 0.25 × 40000 = 10000 square pixels, give or take one.
        EXPECT_NEAR(coveredArea(list), c.area * 200 * 200, 1.0f);
        for (glm::vec2 p : c.inside) EXPECT_TRUE(covers(list, p)) << p.x << "," << p.y;
        for (glm::vec2 p : c.outside) EXPECT_FALSE(covers(list, p)) << p.x << "," << p.y;
    }
}

// The rect spans 440..840 by 310..410. Both sample points lie 5 pixels in from a top corner, so
// the fill has to reach right into the corner and not stop at a circle or ellipse. The direction
// is left at its default, which the right half shows to be clockwise.
TEST_F(ImageFillTest, RadialFillOfAWideRectFollowsItsEdges) {
    image->transform().gameObject().getComponent<ob::ui::RectTransform>()->sizeDelta = {400, 100};
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = 2;  // top
    image->fillAmount = 0.5f;
    const ob::UiDrawList list = draw();
    EXPECT_NEAR(coveredArea(list), 0.5f * 400 * 100, 1.0f) << "half a turn from the top is the right half";
    EXPECT_TRUE(covers(list, {835, 405}));
    EXPECT_FALSE(covers(list, {445, 405}));
}

// A vignette clear in its middle is drawn as a frame: the ellipse inside is left out, the edges and the
// corners are all there.
TEST_F(ImageFillTest, AClearCentreIsLeftOutAndTheEdgesStay) {
    image->transform().gameObject().getComponent<ob::ui::RectTransform>()->sizeDelta = {400, 100};
    image->type = ImageType::Simple;
    image->clearCentre = 0.6f;
    const ob::UiDrawList list = draw();
    // The semi-axes are 0.6 of the half sizes: 120 and 30 pixels, so about 11310 is missing from
    // 40000. The tolerance of one percent of the ellipse leaves room for drawing the curve with
    // straight segments.
    const float ellipse = 3.14159265f * 0.6f * 0.6f * 200 * 50;
    EXPECT_NEAR(coveredArea(list), 400 * 100 - ellipse, 0.01f * ellipse) << "the rect less the ellipse";
    EXPECT_FALSE(covers(list, {640, 360})) << "the middle";
    // 110 is within the long semi-axis of 120 but far beyond the short one of 30, so a circular
    // hole would fail here.
    EXPECT_FALSE(covers(list, {640 + 110, 360})) << "inside the ellipse along the long axis";
    for (glm::vec2 p : {glm::vec2{442, 312}, glm::vec2{838, 408}, glm::vec2{640, 409}, glm::vec2{839, 360}})
        EXPECT_TRUE(covers(list, p)) << p.x << ", " << p.y;

    // Fading in: clear at the ellipse, the full colour only at the corners.
    image->fadeFromCentre = true;
    // Both start at the opposite extreme, so an empty draw list leaves least at 1 and fails the
    // check below.
    float least = 1.0f, most = 0.0f;
    for (const ob::UiVertex& v : draw().vertices)
        least = std::min(least, v.color.a), most = std::max(most, v.color.a);
    EXPECT_EQ(least, 0.0f);
    EXPECT_NEAR(most, image->color.a, 1e-4f);
}

TEST_F(ImageFillTest, SlicedButtonsKeepTheirCornersAtAnyWidth) {
    obtest::useTestSprites();
    const ob::ui::Sprite* sprite = ob::ui::SpriteAtlas::instance().find("button");
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->border, glm::vec4(20.0f));
    image->type = ImageType::Sliced;
    image->sprite = "button";
    auto* rt = image->gameObject().getComponent<ob::ui::RectTransform>();
    // The u coordinate 20 sprite pixels in from the left, found by mapping that share of the
    // sprite's width onto its part of the atlas.
    const float cornerU =
        sprite->uvMin.x + (sprite->uvMax.x - sprite->uvMin.x) * 20.0f / float(sprite->size.x);
    for (float width : {100.0f, 600.0f}) {
        SCOPED_TRACE(width);
        rt->sizeDelta = {width, 80};
        const ob::UiDrawList list = draw();
        EXPECT_NEAR(coveredArea(list), width * 80, 0.5f);
        const float left = 640 - width / 2;
        bool found = false;
        for (const ob::UiVertex& v : list.vertices) {
            // Looks only at the column where the left border ends: x = 610 for width 100 and x =
            // 360 for width 600. The same u at both widths means that just the middle stretches.
            if (std::abs(v.position.x - (left + 20)) > 1e-3f) continue;
            found = true;
            EXPECT_NEAR(v.uv.x, cornerU, 1e-6f) << "the corner is 20 pixels of the sprite, unstretched";
        }
        // Without this, a draw list with no vertex in that column would pass with nothing
        // compared.
        EXPECT_TRUE(found);
    }
    // Narrower than both borders: the corners shrink and nothing folds over.
    rt->sizeDelta = {30, 80};
    // Two borders of 20 need 40 pixels and only 30 are there, yet the area must still be 30 × 80 =
    // 2400.
    EXPECT_NEAR(coveredArea(draw()), 30 * 80, 0.5f);
}

// Kept outside the test because the painting lambda captures nothing.
int gPaintedBadges = 0;

TEST_F(ImageFillTest, SpritesAreLaidOutWithoutBeingPaintedUntilARendererAsks) {
    ob::ui::SpriteAtlas& atlas = ob::ui::SpriteAtlas::instance();
    atlas.setRecipes({{"badge", {32, 16}, {}, [](ob::Image& img) {
                           ++gPaintedBadges;
                           std::fill(img.rgba.begin(), img.rgba.end(), uint8_t(200));
                       }}});
    image->sprite = "badge";
    const ob::UiDrawList list = draw();
    EXPECT_NEAR(coveredArea(list), 200 * 200, 0.5f);
    const ob::ui::Sprite* badge = atlas.find("badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->size, glm::ivec2(32, 16));
    EXPECT_GT(badge->uvMax.x, badge->uvMin.x);
    EXPECT_EQ(gPaintedBadges, 0) << "drawn with no GPU renderer: nothing painted";
    // Asking the store for the texture's pixels is what runs the recipe, so the check for zero has
    // to come before this line.
    const ob::Image pixels = ob::TextureStore::instance().pixels(atlas.texture());
    EXPECT_EQ(gPaintedBadges, 1) << "painted for the upload";
    // The texture coordinates are fractions of the whole atlas, so they are multiplied by its size
    // to reach a pixel in the middle of the badge.
    const glm::vec2 mid = (badge->uvMin + badge->uvMax) * 0.5f;
    EXPECT_EQ(pixels.at(int(mid.x * float(pixels.width)), int(mid.y * float(pixels.height)))[0], 200)
        << "where the atlas says the sprite is";
    // The atlas is shared, so the badge recipe is taken out again for the tests that follow.
    atlas.setRecipes({});
}

TEST_F(ImageFillTest, AnUnknownSpriteIsReportedOnceAndDrawnPlain) {
    // Has to exist before the first draw, which is when the missing sprite is reported.
    ob::log::Capture log;
    image->type = ImageType::Simple;
    image->sprite = "no_such_sprite";
    draw();
    draw();
    int lines = 0;
    // Each matching line adds one; two draws that both miss the sprite must still give a total of
    // 1.
    for (const std::string& l : log.lines()) lines += l.find("no_such_sprite") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_NEAR(coveredArea(draw()), 200 * 200, 0.5f);
}

}  // namespace
}  // namespace obtest
