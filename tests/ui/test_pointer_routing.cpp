// Touches and the mouse routed to the widgets under them.
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/ui/ui_fixture.h"

namespace obtest {
namespace {

using Events = std::vector<std::string>;

class PointerRoutingTest : public UiTest {
protected:
    PointerRoutingTest() : canvas(makeCanvas()) {}
    /// A widget that logs its pointer events.
    PointerLog& logged(const std::string& name, ob::GameObject& parent, const Place& p) {
        return imageRect(name, parent, p).addComponent<PointerLog>();
    }
    ob::GameObject& canvas;
};

TEST_F(PointerRoutingTest, TwoTouchesDriveTwoWidgetsAtOnce) {
    // The joystick on the left and the fire button on the right, as on a phone.
    PointerLog& stick = logged("Joystick", canvas, {.position = {-400, -200}, .size = {240, 240}});
    PointerLog& fire = logged("Fire", canvas, {.position = {450, -200}, .size = {160, 160}});

    input().touchDown(1, {240, 160});   // on the joystick
    input().touchDown(2, {1090, 160});  // on the fire button, same frame
    frames();
    EXPECT_EQ(stick.events, (Events{"down 1"}));
    EXPECT_EQ(fire.events, (Events{"down 2"}));

    input().touchMove(1, {300, 220});
    frames();
    EXPECT_EQ(stick.events, (Events{"down 1", "drag 1"}));
    EXPECT_EQ(fire.events, (Events{"down 2"})) << "the other finger's movement is not the fire button's";

    input().touchUp(2);
    input().touchMove(1, {700, 400});  // the thumb slides off the joystick and keeps dragging it
    frames();
    EXPECT_EQ(fire.events, (Events{"down 2", "up 2", "click 2"}));
    EXPECT_EQ(stick.events, (Events{"down 1", "drag 1", "drag 1"}));
    EXPECT_EQ(stick.lastPosition, glm::vec2(700, 400));

    input().touchUp(1);
    frames();
    EXPECT_EQ(stick.events, (Events{"down 1", "drag 1", "drag 1", "up 1"}))
        << "released away from it: no click";
    frames(2);
    EXPECT_EQ(stick.events.size(), 4u);
}

TEST_F(PointerRoutingTest, TheTopmostWidgetWins) {
    // Siblings draw in order: the later one covers the earlier.
    PointerLog& back = logged("Back", canvas, {.size = {400, 400}});
    PointerLog& front = logged("Front", canvas, {.size = {200, 200}});
    // A canvas with a higher sorting order covers everything of a lower one, whenever it was made.
    ob::GameObject& overlay = makeCanvas("Overlay", -1);
    PointerLog& under = logged("Under", overlay, {.position = {150, 0}, .size = {100, 100}});

    input().touchDown(1, {640, 360});  // inside both: the front one
    input().touchDown(2, {790, 360});  // inside Back and the lower canvas' Under: Back
    frames();
    EXPECT_EQ(front.events, (Events{"down 1"}));
    EXPECT_EQ(back.events, (Events{"down 2"}));
    EXPECT_TRUE(under.events.empty());

    ob::GameObject* hit = ui.widgetAt({790, 360});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "Back");
    EXPECT_EQ(ui.widgetAt({100, 100}), nullptr);
}

TEST_F(PointerRoutingTest, ALabelOnAButtonPassesThePressToTheButton) {
    ob::GameObject& buttonGo = imageRect("Play", canvas, {.size = {300, 100}});
    auto& button = buttonGo.addComponent<ob::ui::Button>();
    CallCounter clicks;
    button.onClick = clicks.response(buttonGo);
    auto& label = rect("Label", buttonGo, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}})
                      .addComponent<ob::ui::Text>();
    label.text = "PLAY";

    input().touchDown(3, {640, 360});
    frames();
    EXPECT_TRUE(button.isPressed());
    input().touchUp(3);
    frames();
    EXPECT_EQ(clicks.calls, 1);
    EXPECT_FALSE(button.isPressed());

    // Pressed on the button but released elsewhere: no click.
    input().touchDown(4, {640, 360});
    frames();
    input().touchMove(4, {100, 100});
    input().touchUp(4);
    frames(2);
    EXPECT_EQ(clicks.calls, 1);

    button.interactable = false;
    input().touchDown(5, {640, 360});
    input().touchUp(5);
    frames(3);
    EXPECT_EQ(clicks.calls, 1) << "not interactable: no click";
}

TEST_F(PointerRoutingTest, TheMouseIsPointerZeroUnlessTheCursorIsLocked) {
    PointerLog& w = logged("Widget", canvas, {.size = {200, 200}});
    input().setMousePosition({640, 360});
    input().pressKey(ob::KeyCode::Mouse0);
    frames();
    input().setMousePosition({660, 370});
    frames();
    input().releaseKey(ob::KeyCode::Mouse0);
    frames();
    EXPECT_EQ(w.events, (Events{"down 0", "drag 0", "up 0", "click 0"}));

    // A click shorter than a frame still clicks.
    input().pressKey(ob::KeyCode::Mouse0);
    input().releaseKey(ob::KeyCode::Mouse0);
    frames();
    EXPECT_EQ(w.events.size(), 7u);

    // Mouse-look: the locked cursor must not press the widget under the screen's centre.
    w.events.clear();
    input().setCursorLocked(true);
    input().pressKey(ob::KeyCode::Mouse0);
    frames();
    input().releaseKey(ob::KeyCode::Mouse0);
    frames();
    EXPECT_TRUE(w.events.empty());
}

// Desktop feedback: a button under the mouse shows its highlighted tint, pressed wins over it, and the
// tint goes when the mouse leaves, when the cursor is locked or when the button is not interactable.
TEST_F(PointerRoutingTest, AButtonUnderTheMouseShowsItIsHovered) {
    ob::GameObject& go = imageRect("PlayBtn", canvas, {.size = {200, 200}});
    auto& button = go.addComponent<ob::ui::Button>();
    const ob::ui::Graphic& image = *go.getComponent<ob::ui::Graphic>();
    auto tintIs = [&](const ob::Color& c) {
        button.updateTint();  // as the UI system does before drawing
        return image.tint().r == c.r && image.tint().a == c.a;
    };
    input().setMousePosition({100, 100});
    frames();
    EXPECT_TRUE(tintIs(button.normalColor));
    input().setMousePosition({640, 360});
    frames();
    EXPECT_TRUE(button.isHovered());
    EXPECT_TRUE(tintIs(button.highlightedColor));
    input().pressKey(ob::KeyCode::Mouse0);
    frames();
    EXPECT_TRUE(tintIs(button.pressedColor));
    input().releaseKey(ob::KeyCode::Mouse0);
    frames();
    EXPECT_TRUE(tintIs(button.highlightedColor));
    button.interactable = false;
    frames();
    EXPECT_TRUE(tintIs(button.disabledColor));
    button.interactable = true;
    input().setCursorLocked(true);
    frames();
    EXPECT_TRUE(tintIs(button.normalColor)) << "mouse-look hovers nothing";
    input().setCursorLocked(false);
    frames();
    EXPECT_TRUE(tintIs(button.highlightedColor));
    input().setMousePosition({100, 100});
    frames();
    EXPECT_FALSE(button.isHovered());
    EXPECT_TRUE(tintIs(button.normalColor));
}

// A touch area is a clear image (the HUD's look area covers half the screen): it draws nothing, so its
// pixels cost no fill, and still takes the touches that land on it.
TEST_F(PointerRoutingTest, AClearImageDrawsNothingButStillTakesTouches) {
    ob::GameObject& area = imageRect("LookArea", canvas, {.position = {320, 0}, .size = {640, 720}});
    area.getComponent<ob::ui::Image>()->color = {0, 0, 0, 0};
    PointerLog& log = area.addComponent<PointerLog>();
    imageRect("Button", canvas, {.position = {-320, 0}, .size = {100, 100}});
    EXPECT_EQ(coveredArea(draw()), 100.0f * 100.0f) << "the button alone";
    input().touchDown(1, {1000, 360});
    frames();
    EXPECT_EQ(log.events, (Events{"down 1"}));
}

TEST_F(PointerRoutingTest, InactiveAndDestroyedWidgetsAreNotHit) {
    ob::GameObject& go = imageRect("Gone", canvas, {.size = {200, 200}});
    PointerLog& log = go.addComponent<PointerLog>();
    go.setActive(false);
    input().touchDown(1, {640, 360});
    frames();
    EXPECT_TRUE(log.events.empty());

    // A widget destroyed while a finger is on it: the release goes nowhere, and nothing breaks.
    go.setActive(true);
    input().touchUp(1);
    frames(2);
    input().touchDown(2, {640, 360});
    frames();
    ASSERT_EQ(log.events, (Events{"down 2"}));
    engine.destroy(go);
    frames();
    input().touchUp(2);
    frames(2);
    EXPECT_EQ(ui.widgetAt({640, 360}), nullptr);
}

}  // namespace
}  // namespace obtest
