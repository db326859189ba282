// Named axes and buttons from device events, as assets/input.yaml maps them.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/mapped_input.h"

namespace ob {
namespace {

// Feeds device events into a MappedInput that uses the shipped input map, and reads named axes,
// buttons, keys and touches back. Events given to feed() become visible at the next latch(), which
// stands for one frame and takes its length, so no engine or real clock is involved. The tests
// therefore alternate between feeding and latching, and the order matters: events fed before one
// latch count as the same frame. Several expected numbers, such as speeds and factors, come from
// the asset file and change with it.
constexpr float kFrame = 1.0f / 60.0f;

InputMap shippedMap() {
    InputMap map;
    std::string error;
    EXPECT_TRUE(loadInputMap(std::string(OB_SOURCE_DIR) + "/assets/input.yaml", map, error)) << error;
    return map;
}

class MappedInputTest : public ::testing::Test {
protected:
    MappedInputTest() : in(shippedMap()) {}
    // The events fed since the last latch belong to the first of the n frames; the others pass
    // with no new events.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) in.latch(kFrame);
    }
    MappedInput in;
};

TEST_F(MappedInputTest, TheShippedMapNamesEverythingTheGameReads) {
    const InputMap& map = in.map();
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
                             "NextWeapon", "PreviousWeapon"}) {
        // Kept in a local so that begin and end come from the same list.
        const auto names = map.axisNames();
        EXPECT_NE(std::find(names.begin(), names.end(), axis), names.end()) << "axis " << axis;
    }
    for (const char* button : {"Jump", "Ironsight", "Reload", "NextWeapon", "PreviousWeapon", "Inventory",
                               "Interaction", "Pause", "ThrowItem"}) {
        const auto names = map.buttonNames();
        EXPECT_NE(std::find(names.begin(), names.end(), button), names.end()) << "button " << button;
    }
}

TEST_F(MappedInputTest, KeyAxesRampAtThreeUnitsPerSecond) {
    in.feed().key(KeyCode::D, true);
    frames(10);  // 1/6 s
    EXPECT_NEAR(in.getAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_EQ(in.getAxisRaw("Horizontal"), 1.0f) << "raw reads the key at once";
    // 30 frames in all would give 3 * 0.5 = 1.5, so the value has to be clamped at 1.
    frames(20);
    EXPECT_EQ(in.getAxis("Horizontal"), 1.0f) << "and stops at 1";

    in.feed().key(KeyCode::D, false);
    frames(10);
    EXPECT_NEAR(in.getAxis("Horizontal"), 0.5f, 1e-4f) << "falls back at the same speed";
    EXPECT_EQ(in.getAxisRaw("Horizontal"), 0.0f);
    // Another half unit down lands exactly on 0 and must not run past it.
    frames(10);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);

    // The arrows drive the same axis; opposite keys cancel.
    in.feed().key(KeyCode::UpArrow, true);
    in.feed().key(KeyCode::S, true);
    frames(5);
    EXPECT_EQ(in.getAxis("Vertical"), 0.0f);
    in.feed().key(KeyCode::S, false);
    // UpArrow was held all along, so letting S go is enough to start the ramp: 30 frames, clamped
    // at 1.
    frames(30);
    EXPECT_EQ(in.getAxis("Vertical"), 1.0f);
}

TEST_F(MappedInputTest, MouseAxesAreThisFramesMovementTimesAPointOne) {
    in.feed().mouseMoved({100, 100}, {10, -4});
    // The movements add up to 15 and -4, which times 0.1 gives 1.5 and -0.4, while the position is
    // that of the last event.
    in.feed().mouseMoved({105, 100}, {5, 0});  // events of one frame add up
    frames();
    EXPECT_NEAR(in.getAxis("Mouse X"), 1.5f, 1e-5f);
    EXPECT_NEAR(in.getAxis("Mouse Y"), -0.4f, 1e-5f) << "y is upward: moving down is negative";
    EXPECT_EQ(in.mousePosition(), glm::vec2(105, 100));
    frames();
    EXPECT_EQ(in.getAxis("Mouse X"), 0.0f) << "no movement, no value";

    in.feed().wheelMoved(2);
    frames();
    EXPECT_NEAR(in.getAxis("Mouse ScrollWheel"), 0.2f, 1e-5f);
    frames();
    EXPECT_EQ(in.getAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(MappedInputTest, SticksGiveTheirValueDirectly) {
    // The pad's y is negative when pushed up, and the map turns it round so that up is positive on
    // Vertical.
    in.feed().padAxis(GamepadAxis::LeftY, -1.0f);  // pushed up
    frames();
    EXPECT_EQ(in.getAxis("Vertical"), 1.0f);
    in.feed().padAxis(GamepadAxis::LeftY, 0.1f);  // resting drift
    frames();
    EXPECT_EQ(in.getAxis("Vertical"), 0.0f) << "inside the dead zone";
    // The numbers fit a dead zone of 0.19: (0.595 - 0.19) / (1 - 0.19) = 0.5. Rescaling lets the
    // value grow from 0 at the edge instead of jumping.
    in.feed().padAxis(GamepadAxis::LeftX, 0.595f);
    frames();
    EXPECT_NEAR(in.getAxis("Horizontal"), 0.5f, 1e-3f) << "rescaled past the dead zone";
    // The stick still gives 0.5 while the key ramps to -1. The larger magnitude wins; a sum would
    // read -0.5.
    in.feed().key(KeyCode::A, true);
    frames(30);
    EXPECT_EQ(in.getAxis("Horizontal"), -1.0f) << "the larger of stick and keys";
}

TEST_F(MappedInputTest, ButtonsHaveEdgesAcrossAllTheirBindings) {
    in.feed().key(KeyCode::Space, true);
    frames();
    EXPECT_TRUE(in.getButtonDown("Jump"));
    EXPECT_TRUE(in.getButton("Jump"));
    // The pad takes over in the frame in which the key lets go, so the button as a whole never
    // changes and has no edge.
    in.feed().padButton(GamepadButton::A, true);
    in.feed().key(KeyCode::Space, false);
    frames();
    EXPECT_TRUE(in.getButton("Jump")) << "still held on the pad";
    EXPECT_FALSE(in.getButtonDown("Jump"));
    EXPECT_FALSE(in.getButtonUp("Jump"));
    in.feed().padButton(GamepadButton::A, false);
    frames();
    EXPECT_TRUE(in.getButtonUp("Jump"));
    EXPECT_FALSE(in.getButton("Jump"));

    // A tap inside one frame shows both edges and is never held.
    in.feed().key(KeyCode::R, true);
    // Both events come before one latch, so the final state alone would hide the tap.
    in.feed().key(KeyCode::R, false);
    frames();
    EXPECT_TRUE(in.getButtonDown("Reload"));
    EXPECT_TRUE(in.getButtonUp("Reload"));
    EXPECT_FALSE(in.getButton("Reload"));
    EXPECT_TRUE(in.getKeyDown(KeyCode::R));
    EXPECT_TRUE(in.anyKeyDown());
    frames();
    EXPECT_FALSE(in.getButtonDown("Reload"));
    EXPECT_FALSE(in.anyKeyDown());

    // Triggers are buttons past half-way; mouse buttons are keys.
    in.feed().padAxis(GamepadAxis::LeftTrigger, 0.8f);
    frames();
    EXPECT_TRUE(in.getButtonDown("Ironsight"));
    // The trigger falls back as the mouse button goes down, so Ironsight stays held through
    // another binding.
    in.feed().padAxis(GamepadAxis::LeftTrigger, 0.0f);
    in.feed().key(KeyCode::Mouse1, true);
    frames();
    EXPECT_TRUE(in.getButton("Ironsight"));
    EXPECT_TRUE(in.getMouseButton(1));

    // Focus lost: everything lets go, with its Up.
    in.feed().releaseAll();
    frames();
    EXPECT_TRUE(in.getButtonUp("Ironsight"));
    EXPECT_FALSE(in.getMouseButton(1));
}

TEST_F(MappedInputTest, TouchesGetSmallIdsAndPhases) {
    // The device ids are large and unordered; the game sees the lowest free numbers, given in the
    // order in which the fingers went down.
    in.feed().touchDown(9001, {100, 100});
    in.feed().touchDown(42, {900, 100});
    frames();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(0).fingerId, 0);
    EXPECT_EQ(in.getTouch(1).fingerId, 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(in.anyKeyDown()) << "a touch going down counts as any key";

    in.feed().touchMoved(9001, {130, 90});
    frames();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.getTouch(0).deltaPosition, glm::vec2(30, -10)) << "movement in pixels";
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Stationary);

    // A finished touch stays readable for the frame in which it ends, so its phase can be seen.
    // The second argument turns Ended into Canceled.
    in.feed().touchUp(9001);
    in.feed().touchUp(42, true);
    frames();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Canceled);
    // This latch drops the two finished touches, which frees id 0 for the new finger.
    in.feed().touchDown(7, {10, 10});
    frames();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 0) << "ids are reused once their finger is gone";
    // An index past the last touch returns a touch with id -1.
    EXPECT_EQ(in.getTouch(5).fingerId, -1);
}

TEST_F(MappedInputTest, UnknownNamesReadZeroAndAreReportedOnce) {
    log::Capture log;
    EXPECT_EQ(in.getAxis("Horizontl"), 0.0f);
    EXPECT_EQ(in.getAxis("Horizontl"), 0.0f);
    EXPECT_FALSE(in.getButton("Jmup"));
    // Three failed reads but two lines: the repeated axis name is reported once, the button name
    // once.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("Horizontl"));
}

}  // namespace
}  // namespace ob
