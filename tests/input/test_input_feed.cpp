// The device state every source fills: what a frame sees after the feed's latch.
#include <gtest/gtest.h>

#include "engine/input/input_feed.h"

namespace ob {
namespace {

// Drives an InputFeed by hand, latches it into an InputState and checks what that frame reports.
// Both objects live for a whole test, so each latch builds on the one before: edges and deltas
// last a single frame, while positions, axis values and finger ids carry over. Reports made
// between two latches land in the same frame.
class InputFeedTest : public ::testing::Test {
protected:
    // Hands back the fixture's own state, so the next latch overwrites what an earlier reference
    // showed.
    const InputState& latch() {
        feed.latch(state);
        return state;
    }
    InputFeed feed;
    InputState state;
};

TEST_F(InputFeedTest, FingersKeepTheirKeysWhenOthersEndAroundThem) {
    // No finger id is passed, so ids follow the order of touching: keys 10, 20, 30 and 40 become
    // fingers 0, 1, 2 and 3.
    for (long long key : {10, 20, 30, 40}) feed.touchDown(key, {float(key), 0});
    latch();
    feed.touchUp(10);
    feed.touchUp(30, true);
    latch();
    EXPECT_EQ(state.touch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(state.touch(2)->phase, TouchPhase::Canceled);
    latch();  // the ended two are gone: the others now sit elsewhere in the list
    ASSERT_EQ(state.touches.size(), 2u);
    EXPECT_TRUE(feed.touchMoved(40, {41, 5}));
    EXPECT_FALSE(feed.touchMoved(30, {0, 0})) << "a lifted finger is not down any more";
    latch();
    // Finger 40 went down at (40, 0) and moved to (41, 5), hence (1, 5).
    EXPECT_EQ(state.touch(3)->deltaPosition, glm::vec2(1, 5)) << "the move reached finger 40";
    EXPECT_EQ(state.touch(1)->phase, TouchPhase::Stationary);
    EXPECT_EQ(state.touch(0), nullptr);

    // Fingers 1 and 3 are still held, so ids 0 and 2 are free.
    feed.touchDown(50, {0, 0});
    latch();
    EXPECT_EQ(state.touches.back().fingerId, 0) << "the lowest id no finger holds";
}

TEST_F(InputFeedTest, AFingerLiftedAndPutDownAgainBeforeALatchReportsBoth) {
    feed.touchDown(7, {1, 1}, 7);
    latch();
    feed.touchUp(7);
    feed.touchDown(7, {9, 9}, 7);
    latch();
    ASSERT_EQ(state.touches.size(), 2u);
    EXPECT_EQ(state.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(state.touches[1].phase, TouchPhase::Began);
    EXPECT_EQ(state.touch(7)->position, glm::vec2(9, 9)) << "a lookup by id gives the latest report";
    EXPECT_TRUE(state.anyDown);
}

TEST_F(InputFeedTest, PointerAndWheelCountOneFrameEachAndPadsLatchLikeKeys) {
    feed.mouseMoved({10, 10}, {4, -2});
    feed.mouseMoved({12, 10}, {2, 0});
    feed.wheelMoved(1);
    feed.wheelMoved(2);
    // Out of range on purpose: the latched value is clamped to 1.
    feed.padAxis(GamepadAxis::RightTrigger, 3.0f);
    feed.padButton(GamepadButton::Start, true);
    feed.padButton(GamepadButton::Start, false);
    latch();
    EXPECT_EQ(state.mousePosition, glm::vec2(12, 10));
    EXPECT_EQ(state.mouseDelta, glm::vec2(6, -2));
    EXPECT_EQ(state.wheel, 3.0f);
    EXPECT_EQ(state.padAxis(GamepadAxis::RightTrigger), 1.0f);
    const SwitchState& start = state.padButton(GamepadButton::Start);
    EXPECT_TRUE(start.down && start.up && !start.held) << "a tap inside a frame shows both edges";
    EXPECT_TRUE(state.anyDown);
    latch();
    EXPECT_EQ(state.mousePosition, glm::vec2(12, 10)) << "the pointer stays where it was";
    EXPECT_EQ(state.mouseDelta, glm::vec2(0, 0));
    EXPECT_EQ(state.wheel, 0.0f);
    EXPECT_EQ(state.padAxis(GamepadAxis::RightTrigger), 1.0f) << "an axis holds its value";
    EXPECT_FALSE(state.anyDown);
    EXPECT_FALSE(state.key(KeyCode::None).held);
    EXPECT_FALSE(state.key(KeyCode(999)).down);
}

}  // namespace
}  // namespace ob
