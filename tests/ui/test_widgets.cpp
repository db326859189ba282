// Sliders, toggles and button tints, driven by pointers as a player would.
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/ui/ui_fixture.h"

namespace obtest {
namespace {

using ob::ui::Slider;
using ob::ui::Toggle;

// Drives sliders, toggles and buttons with simulated touches and checks their values, their
// notifications and what they show. Each test builds a small widget tree on the fixture's canvas,
// queues touches, runs frames and only then looks at the result, because input reaches the widgets
// when a frame runs. Screen point (640, 360) is the centre, where the widgets sit.
class WidgetTest : public UiTest {
protected:
    WidgetTest() : canvas(makeCanvas()) {}
    // Press and release are both queued before a frame runs, so this is a tap shorter than a
    // frame, and it must still count.
    void tap(glm::vec2 at, int finger = 1) {
        input().touchDown(finger, at);
        input().touchUp(finger);
        frames(2);
    }
    ob::GameObject& canvas;
};

TEST_F(WidgetTest, SliderFollowsThePointerAndPassesItselfToItsResponse) {
    // 400 pixels wide, centred: 440..840. The fill stretches inside a full-size area.
    ob::GameObject& sliderGo = imageRect("SliderMusic", canvas, {.size = {400, 40}});
    ob::GameObject& area =
        rect("Fill Area", sliderGo, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
    ob::GameObject& fill =
        imageRect("Fill", area, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
    auto& slider = sliderGo.addComponent<Slider>();
    slider.fillRect = fill.getComponent<ob::ui::RectTransform>();

    // The scene binds onValueChanged with the slider as the constant argument, as the settings do.
    std::vector<float> heard;
    ob::OperationDesc op;
    op.arg = ob::ArgKind::Object;
    // Reads the value through the argument, not through the slider variable, which proves that the
    // slider itself was passed.
    op.call = [&](ob::Object*, const ob::ActionArg& a) {
        heard.push_back(dynamic_cast<Slider*>(a.object.object())->value());
    };
    ob::BoundAction action;
    action.target.setObject(&sliderGo);
    // The action keeps only a pointer, so the operation must outlive every notification.
    action.operation = &op;
    action.arg.kind = ob::ArgKind::Object;
    action.arg.object.setObject(&slider);
    slider.onValueChanged.actions.push_back(action);

    // The slider starts at 440 and is 400 wide: (540 - 440) / 400 = 0.25.
    input().touchDown(1, {540, 360});  // a quarter of the way
    frames();
    EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
    EXPECT_NEAR(fill.getComponent<ob::ui::RectTransform>()->anchorMax.x, 0.25f, 1e-4f);
    input().touchMove(1, {740, 500});  // dragged to three quarters (height does not matter)
    frames();
    // The drag still belongs to the slider far outside its rect, and the value stops at the
    // maximum.
    input().touchMove(1, {2000, 500});  // past the end
    frames();
    input().touchUp(1);
    frames();
    // One entry for the press and one for each move; the release adds none.
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1.0f}));

    heard.clear();
    slider.setValue(1.0f);
    EXPECT_TRUE(heard.empty()) << "no change, no notification";
    // Moves the value off 1 silently. Otherwise the 7 below, clamped to 1, would be no change and
    // would notify nobody.
    slider.setValueWithoutNotify(0.5f);
    EXPECT_TRUE(heard.empty());
    slider.setValue(7.0f);
    EXPECT_EQ(heard, (std::vector<float>{1.0f})) << "clamped to the range";

    slider.minValue = 0.0f;
    slider.maxValue = 10.0f;
    slider.wholeNumbers = true;
    slider.direction = ob::ui::SliderDirection::RightToLeft;
    tap({540, 360});
    EXPECT_EQ(slider.value(), 8.0f) << "a quarter from the left is 7.5 from the right, rounded";
    // Filling from the right moves the left anchor: 8 of 10 is 0.8, which leaves 0.2 empty on the
    // left.
    EXPECT_NEAR(fill.getComponent<ob::ui::RectTransform>()->anchorMin.x, 0.2f, 1e-4f);
}

TEST_F(WidgetTest, ToggleFlipsOnClickAndShowsItsState) {
    ob::GameObject& toggleGo = imageRect("EffectsToggle", canvas, {.size = {128, 64}});
    ob::GameObject& check = imageRect("Checkmark", toggleGo, {.size = {40, 40}});
    auto& toggle = toggleGo.addComponent<Toggle>();
    toggle.graphic = check.getComponent<ob::ui::Graphic>();
    toggle.spriteOn = "toggle_on";
    toggle.spriteOff = "toggle_off";
    CallCounter changes;
    toggle.onValueChanged = changes.response(toggleGo);

    // The toggle starts switched on, so the first tap turns it off.
    tap({640, 360});
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(changes.calls, 1);
    EXPECT_EQ(toggleGo.getComponent<ob::ui::Image>()->sprite, "toggle_off");
    // The mark is hidden by a tint with zero alpha.
    EXPECT_EQ(check.getComponent<ob::ui::Graphic>()->tint().a, 0.0f) << "the check mark hides";

    tap({640, 360});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(changes.calls, 2);
    EXPECT_EQ(toggleGo.getComponent<ob::ui::Image>()->sprite, "toggle_on");

    // The state changes here, but the count must stay at 2.
    toggle.setIsOnWithoutNotify(false);
    EXPECT_EQ(changes.calls, 2);
}

TEST_F(WidgetTest, ButtonTintsWhilePressed) {
    ob::GameObject& go = imageRect("Reload", canvas, {.size = {100, 100}});
    auto& button = go.addComponent<ob::ui::Button>();
    // Reads the colour from a fresh draw list, so the tint has to reach the vertices and not just
    // the component.
    const auto drawnRed = [&] { return draw().vertices.at(0).color.r; };
    EXPECT_EQ(drawnRed(), button.normalColor.r);
    input().touchDown(1, {640, 360});
    frames();
    EXPECT_EQ(drawnRed(), button.pressedColor.r);
    input().touchUp(1);
    frames();
    // A finished touch leaves no highlight behind: the tint returns straight to normal.
    EXPECT_EQ(drawnRed(), button.normalColor.r);
}

}  // namespace
}  // namespace obtest
