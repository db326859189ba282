// UI groups: alpha that multiplies what is below, and pointers let through or not.
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "tests/ui/ui_fixture.h"

namespace obtest {
namespace {

using ob::ui::CanvasGroup;

// Checks how a group changes the drawing and touch handling of the widgets beneath it. The fixture
// makes one canvas per test, and the tests hang rects, images and buttons on it. Alpha is read
// back from the draw list, while touches are queued on the input and take effect once frames have
// run. The groups are edited in place between checks, so their new values must show without
// rebuilding the tree.
class CanvasGroupTest : public UiTest {
protected:
    CanvasGroupTest() : canvas(makeCanvas()) {}
    ob::GameObject& canvas;
};

// Returns -1 for an empty list, a value no alpha can take, so "nothing drawn" stays distinct from
// "drawn at alpha 0".
float alphaOfFirstVertex(const ob::UiDrawList& list) {
    return list.vertices.empty() ? -1.0f : list.vertices[0].color.a;
}

TEST_F(CanvasGroupTest, NestedGroupsMultiplyTheWidgetsAlpha) {
    ob::GameObject& hud = rect("HUD", canvas, {.size = {600, 400}});
    auto& outer = hud.addComponent<CanvasGroup>();
    ob::GameObject& bar = rect("Bar", hud, {.size = {200, 40}});
    auto& inner = bar.addComponent<CanvasGroup>();
    auto& image = bar.addComponent<ob::ui::Image>();
    image.color = {1, 1, 1, 0.8f};

    struct Case {
        float outer, inner;
        bool ignoreParents;
        float drawn;
    };
    // The drawn alpha is outer × inner × the image's 0.8: 0.5 × 0.5 × 0.8 = 0.2. Ignoring parents
    // drops the outer 0.25, which leaves 0.5 × 0.8 = 0.4. An outer alpha of 0 emits no vertices at
    // all.
    for (const Case& c : {Case{1, 1, false, 0.8f}, Case{0.5f, 0.5f, false, 0.2f}, Case{0.0f, 1, false, -1.0f},
                          Case{0.25f, 0.5f, true, 0.4f}}) {
        outer.alpha = c.outer;
        inner.alpha = c.inner;
        inner.ignoreParentGroups = c.ignoreParents;
        EXPECT_NEAR(alphaOfFirstVertex(draw()), c.drawn, 1e-3f)
            << "outer " << c.outer << ", inner " << c.inner << (c.ignoreParents ? ", ignoring parents" : "")
            << " (-1: nothing drawn)";
    }

    // A disabled group counts for nothing.
    outer.alpha = 0.5f;
    inner.alpha = 0.5f;
    inner.ignoreParentGroups = false;
    // With inner off, 0.5 × 0.8 = 0.4 remains; were it still counted, the result would be 0.2.
    inner.setEnabled(false);
    EXPECT_NEAR(alphaOfFirstVertex(draw()), 0.4f, 1e-3f);
}

TEST_F(CanvasGroupTest, AGroupThatDoesNotBlockRaycastsLetsTouchesThrough) {
    ob::GameObject& buttonGo = imageRect("Fire", canvas, {.size = {200, 200}});
    auto& fire = buttonGo.addComponent<PointerLog>();
    // A full-screen vignette drawn over the controls.
    ob::GameObject& vignette =
        imageRect("Vignette", canvas, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
    auto& group = vignette.addComponent<CanvasGroup>();

    input().touchDown(1, {640, 360});
    input().touchUp(1);
    frames(2);
    EXPECT_TRUE(fire.events.empty()) << "the vignette blocks while it blocks raycasts";

    group.blocksRaycasts = false;
    input().touchDown(2, {640, 360});
    input().touchUp(2);
    frames(2);
    // The exact list also shows that the blocked touch, pointer 1, did not arrive late.
    EXPECT_EQ(fire.events, (std::vector<std::string>{"down 2", "up 2", "click 2"}));
    EXPECT_EQ(ui.widgetAt({640, 360}), &buttonGo);
}

TEST_F(CanvasGroupTest, ANonInteractableGroupDisablesTheButtonsBelow) {
    ob::GameObject& panel = rect("Pause_GUI", canvas, {.size = {600, 400}});
    auto& group = panel.addComponent<CanvasGroup>();
    ob::GameObject& resumeGo = imageRect("Resume", panel, {.size = {200, 80}});
    auto& resume = resumeGo.addComponent<ob::ui::Button>();
    CallCounter clicks;
    resume.onClick = clicks.response(resumeGo);

    group.interactable = false;
    input().touchDown(1, {640, 360});
    input().touchUp(1);
    frames(2);
    EXPECT_EQ(clicks.calls, 0);
    // The panel has no image, so the first vertex belongs to the button.
    EXPECT_NEAR(alphaOfFirstVertex(draw()), resume.disabledColor.a, 1e-3f) << "drawn with the disabled tint";

    group.interactable = true;
    input().touchDown(2, {640, 360});
    input().touchUp(2);
    frames(2);
    EXPECT_EQ(clicks.calls, 1);
}

}  // namespace
}  // namespace obtest
