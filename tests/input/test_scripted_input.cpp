/*
 * Drives a scripted input source and reads it back: the script side queues changes, beginFrame()
 * latches them, and the same object is then queried through its read interface. The usual rhythm
 * is script action, frame(), expectations; a read before the frame still shows the old state.
 * Cursor flags and reset() are exceptions and act without a frame. Table-driven tests run their
 * rows against one instance, so a row starts from the state the earlier rows left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/scripted_input.h"

namespace ob {
namespace {

// The game reads through Input; the script side writes through ScriptedInput.
class ScriptedInputTest : public ::testing::Test {
protected:
    // Latches what was scripted since the last call. dt matters to key-driven axes, which travel
    // at a rate per second; tests about edges can leave it at a sixtieth.
    void frame(float dt = 1.0f / 60.0f) { script.beginFrame(dt); }

    ScriptedInput script;
    // An alias of script, not a copy: whatever beginFrame() or reset() does to script is visible
    // here at once.
    const Input& in = script;
};

// Keys, mouse buttons and named buttons share one press/release timeline.
struct SwitchKind {
    // Goes into SCOPED_TRACE, so a failure inside the shared loops says which kind of switch it
    // came from.
    const char* what;
    // These only queue a change; the three readers below show it after the next frame.
    std::function<void(ScriptedInput&)> press, release;
    std::function<bool(const Input&)> held, down, up;
};

// Builds the rows that the edge tests loop over. The mouse row is pressed through pressKey but
// read through both the button index and the key code, joined with &&, so it reads true only when
// both views do.
std::vector<SwitchKind> switchKinds() {
    return {
        {"key", [](ScriptedInput& s) { s.pressKey(KeyCode::Space); },
         [](ScriptedInput& s) { s.releaseKey(KeyCode::Space); },
         [](const Input& i) { return i.getKey(KeyCode::Space); },
         [](const Input& i) { return i.getKeyDown(KeyCode::Space); },
         [](const Input& i) { return i.getKeyUp(KeyCode::Space); }},
        {"mouse button", [](ScriptedInput& s) { s.pressKey(KeyCode::Mouse1); },
         [](ScriptedInput& s) { s.releaseKey(KeyCode::Mouse1); },
         [](const Input& i) { return i.getMouseButton(1) && i.getKey(KeyCode::Mouse1); },
         [](const Input& i) { return i.getMouseButtonDown(1) && i.getKeyDown(KeyCode::Mouse1); },
         [](const Input& i) { return i.getMouseButtonUp(1) && i.getKeyUp(KeyCode::Mouse1); }},
        {"named button", [](ScriptedInput& s) { s.pressButton("Fire1"); },
         [](ScriptedInput& s) { s.releaseButton("Fire1"); },
         [](const Input& i) { return i.getButton("Fire1"); },
         [](const Input& i) { return i.getButtonDown("Fire1"); },
         [](const Input& i) { return i.getButtonUp("Fire1"); }},
    };
}

// Takes each kind of switch through press, hold, repeated press, release and repeated release,
// checking all three readers after every frame.
TEST_F(ScriptedInputTest, EdgesLastExactlyOneFrame) {
    for (const SwitchKind& k : switchKinds()) {
        SCOPED_TRACE(k.what);
        // The fixture's single instance serves all kinds in turn, so whatever the previous kind
        // left latched or queued has to go first.
        script.reset();
        frame();
        k.press(script);
        EXPECT_FALSE(k.held(in)) << "a change is seen only from the next frame";
        EXPECT_FALSE(k.down(in));

        struct Step {
            std::function<void(ScriptedInput&)> before;  // script action before this frame
            bool held, down, up;
        };
        // Expected values are held, down, up. The press above is still queued when the loop
        // starts, so frame 0 latches it and shows Down, and frame 1 shows only held. Frame 3
        // latches the release and shows Up; the second release, before frame 5, hits a switch that
        // is already up and gives no new edge.
        std::vector<Step> steps = {
            {nullptr, true, true, false},   // the press is latched
            {nullptr, true, false, false},  // still held, no second Down
            {k.press, true, false, false},  // pressing a held switch again does nothing
            {k.release, false, false, true},  {nullptr, false, false, false},  // Up lasts one frame
            {k.release, false, false, false},
        };
        for (size_t i = 0; i < steps.size(); ++i) {
            // Calling an empty std::function throws, so a nullptr row is simply a frame without
            // script action.
            if (steps[i].before) steps[i].before(script);
            frame();
            EXPECT_EQ(k.held(in), steps[i].held) << "frame " << i;
            EXPECT_EQ(k.down(in), steps[i].down) << "frame " << i;
            EXPECT_EQ(k.up(in), steps[i].up) << "frame " << i;
        }
    }
}

// A press and a release latched by the same frame leave both edges set while held gives the final
// state, false. Game code that polls held alone would not notice such a tap; code that asks for
// Down or Up does.
TEST_F(ScriptedInputTest, TapBetweenTwoFramesIsNotLost) {
    for (const SwitchKind& k : switchKinds()) {
        SCOPED_TRACE(k.what);
        script.reset();
        k.press(script);
        k.release(script);
        frame();
        EXPECT_TRUE(k.down(in));
        EXPECT_TRUE(k.up(in));
        EXPECT_FALSE(k.held(in));
        // Both edges must go together on the next frame, as nothing is left in the queue.
        frame();
        EXPECT_FALSE(k.down(in) || k.up(in) || k.held(in));
    }
}

// Buttons 0 and 2 follow Mouse0 and Mouse2, while an unpressed or negative index reads false. The
// check on A shows that a mouse press does not leak into a keyboard key.
TEST_F(ScriptedInputTest, MouseButtonsAreTheMouseKeysOnly) {
    script.pressKey(KeyCode::Mouse0);
    script.pressKey(KeyCode::Mouse2);
    frame();
    EXPECT_TRUE(in.getMouseButton(0));
    EXPECT_FALSE(in.getMouseButton(1));
    EXPECT_TRUE(in.getMouseButton(2));
    EXPECT_FALSE(in.getMouseButton(3));
    EXPECT_FALSE(in.getMouseButton(-1));
    EXPECT_FALSE(in.getKey(KeyCode::A));
    script.pressKey(KeyCode::None);  // not a key: ignored
    frame();
    EXPECT_FALSE(in.getKey(KeyCode::None));
}

// Values outside -1 to 1 are cut to that range, so "Vertical" set to -3 reads -1. The "Mouse" axes
// carry an amount of movement, not a stick position, and pass through whole: 5 stays 5.
TEST_F(ScriptedInputTest, StickAxesAreClampedExceptPointerAxes) {
    struct Case {
        const char* name;
        // The same value is expected from getAxis and getAxisRaw, because a value set directly is
        // not smoothed the way key-driven axes are.
        float set, read;
    };
    std::vector<Case> cases = {{"Horizontal", 0.5f, 0.5f},  {"Vertical", -3.0f, -1.0f},
                               {"Fire Axis", 2.0f, 1.0f},   {"Mouse X", 5.0f, 5.0f},
                               {"Mouse Y", -12.5f, -12.5f}, {"Mouse ScrollWheel", -0.3f, -0.3f}};
    for (const Case& c : cases) script.setAxis(c.name, c.set);
    // All axes are set by now but no frame has begun, so each must still read zero.
    for (const Case& c : cases) EXPECT_EQ(in.getAxis(c.name), 0.0f) << c.name << " before the frame";
    frame();
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(in.getAxis(c.name), c.read) << c.name;
        EXPECT_FLOAT_EQ(in.getAxisRaw(c.name), c.read) << c.name;
    }
    frame();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 5.0f) << "a set value holds until set again";
    // Names that were never set read as zero or false instead of failing.
    EXPECT_EQ(in.getAxis("Nothing"), 0.0f);
    EXPECT_FALSE(in.getButton("Nothing"));
}

// The smoothed value moves towards the key direction by 3 × dt, so 0.3 for a 0.1 s frame, while
// the raw value jumps to the direction. From 0.9 it stops at 1.0; with no direction it falls to
// 0.7 and 0.4; the opposite direction carries it through 0.1 to -0.2 without a jump at zero.
// Letting go at -0.2 stops at 0 and does not run on to 0.1.
TEST_F(ScriptedInputTest, KeyAxisMovesAtThreeUnitsPerSecond) {
    script.setAxisKeys("Horizontal", 1);
    struct Step {
        int direction;  // set before the frame
        float axis, raw;
    };
    std::vector<Step> steps = {{1, 0.3f, 1}, {1, 0.6f, 1},   {1, 0.9f, 1},    {1, 1.0f, 1}, {0, 0.7f, 0},
                               {0, 0.4f, 0}, {-1, 0.1f, -1}, {-1, -0.2f, -1}, {0, 0.0f, 0}, {-1, -0.3f, -1}};
    for (size_t i = 0; i < steps.size(); ++i) {
        script.setAxisKeys("Horizontal", steps[i].direction);
        frame(0.1f);
        // Repeated steps of 0.3 gather rounding error, hence the tolerance; the raw value is a
        // whole direction and can be compared exactly.
        EXPECT_NEAR(in.getAxis("Horizontal"), steps[i].axis, 1e-5f) << "frame " << i;
        EXPECT_EQ(in.getAxisRaw("Horizontal"), steps[i].raw) << "frame " << i;
    }
    script.setAxisKeys("Vertical", 5);  // only the direction counts
    // At 3 units per second, 2 s would cover 6 units, so the value has to be held at the target.
    // The zero-length frame after it must change nothing.
    frame(2.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1.0f) << "a long frame does not overshoot";
    frame(0.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1.0f);
}

// The value of larger magnitude wins, judged separately for smoothed and raw reads. After 0.1 s
// the keys stand at 0.3, so the stick's -0.5 wins in getAxis, while getAxisRaw weighs 1 against
// -0.5 and gives the keys. Two more frames bring the keys to 0.9, and they win there too.
TEST_F(ScriptedInputTest, StickAndKeysOnOneAxisLargerWins) {
    script.setAxis("Horizontal", -0.5f);
    script.setAxisKeys("Horizontal", 1);
    frame(0.1f);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), 1.0f);
    frame(0.1f);
    frame(0.1f);
    EXPECT_NEAR(in.getAxis("Horizontal"), 0.9f, 1e-5f);
}

// Follows one finger from Began to Ended. The ended touch can still be read for one frame, at its
// last position, and is gone on the next.
TEST_F(ScriptedInputTest, TouchLifecycle) {
    struct Step {
        std::function<void(ScriptedInput&)> before;
        int count;
        TouchPhase phase;
        // The delta is the movement since the previous frame, so it returns to zero in a frame
        // without a move.
        glm::vec2 position, delta;
    };
    std::vector<Step> steps = {
        {[](ScriptedInput& s) {
             s.touchDown(3, {100, 200});
         },
         1,
         TouchPhase::Began,
         {100, 200},
         {0, 0}},
        {nullptr, 1, TouchPhase::Stationary, {100, 200}, {0, 0}},
        {[](ScriptedInput& s) {
             // From {100, 200} to {110, 190} gives the expected delta {10, -10}.
             s.touchMove(3, {110, 190});
         },
         1,
         TouchPhase::Moved,
         {110, 190},
         {10, -10}},
        {nullptr, 1, TouchPhase::Stationary, {110, 190}, {0, 0}},
        {[](ScriptedInput& s) {
             // The delta is counted from {110, 190}, where the last frame left the finger, and not
             // from the first of these two moves: {125, 195} minus {110, 190} is {15, 5}.
             s.touchMove(3, {120, 190});
             s.touchMove(3, {125, 195});  // two moves in one frame add up
         },
         1,
         TouchPhase::Moved,
         {125, 195},
         {15, 5}},
        {[](ScriptedInput& s) { s.touchUp(3); }, 1, TouchPhase::Ended, {125, 195}, {0, 0}},
        {nullptr, 0, TouchPhase::Ended, {}, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].before) steps[i].before(script);
        frame();
        // A wrong count ends the test here, since the reads below would then say nothing about
        // this finger.
        ASSERT_EQ(in.touchCount(), steps[i].count) << "frame " << i;
        // Without a touch there is nothing to compare, so the last row's phase and positions go
        // unused.
        if (steps[i].count == 0) continue;
        Touch t = in.getTouch(0);
        EXPECT_EQ(t.fingerId, 3) << "frame " << i;
        EXPECT_EQ(t.phase, steps[i].phase) << "frame " << i;
        EXPECT_EQ(t.position, steps[i].position) << "frame " << i;
        EXPECT_EQ(t.deltaPosition, steps[i].delta) << "frame " << i;
    }
}

// A touch has a single phase per frame, so a down and an up queued together cannot both show at
// once as the edges of a key do. The end is held back by one frame, and code waiting for either
// phase gets to see it.
TEST_F(ScriptedInputTest, QuickTapShowsBeganThenEnded) {
    script.touchDown(0, {5, 5});
    script.touchUp(0);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

// The index is a place in the list and not the finger's identity. Finger 2 sits at index 1 until
// finger 1 has ended and been dropped, then moves to index 0, so a finger must be followed by its
// fingerId.
TEST_F(ScriptedInputTest, FingersAreIndependent) {
    script.touchDown(1, {10, 10});
    frame();
    script.touchDown(2, {50, 50});
    script.touchMove(1, {12, 10});
    frame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(0).fingerId, 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.getTouch(1).fingerId, 2);
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Began);
    script.touchUp(1);
    frame();
    // The ended finger keeps its place during its Ended frame, so finger 2 has not moved up yet.
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Stationary);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 2);
    EXPECT_EQ(in.getTouch(5).fingerId, -1) << "out of range reads a blank touch";
    EXPECT_EQ(in.getTouch(-1).fingerId, -1);
}

TEST_F(ScriptedInputTest, MovingOrLiftingAFingerThatIsNotDownIsIgnored) {
    // Created before the calls, so that it collects what they log. A single line naming the finger
    // satisfies the check below, whichever call wrote it.
    log::Capture capture;
    script.touchMove(9, {1, 1});
    script.touchUp(9);
    frame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_TRUE(capture.contains("finger 9"));
}

// Presses of keys, mouse buttons and named buttons count, and so does a new touch. Holding,
// releasing, moving a finger and setting an axis do not.
TEST_F(ScriptedInputTest, AnyKeyDownOnlyOnTheFrameOfAPress) {
    struct Step {
        std::function<void(ScriptedInput&)> before;
        bool any;
    };
    // Nothing is let go except W, so Mouse0, "Jump" and the finger are still down in the last two
    // rows. Those rows expect false, which shows that holding is not enough.
    std::vector<Step> steps = {
        {nullptr, false},
        {[](ScriptedInput& s) { s.pressKey(KeyCode::W); }, true},
        {nullptr, false},
        {[](ScriptedInput& s) { s.releaseKey(KeyCode::W); }, false},
        {[](ScriptedInput& s) { s.pressKey(KeyCode::Mouse0); }, true},
        {[](ScriptedInput& s) { s.pressButton("Jump"); }, true},
        {[](ScriptedInput& s) {
             s.touchDown(0, {1, 1});
         },
         true},
        {[](ScriptedInput& s) {
             s.touchMove(0, {2, 2});
         },
         false},
        {[](ScriptedInput& s) { s.setAxis("Horizontal", 1.0f); }, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].before) steps[i].before(script);
        frame();
        EXPECT_EQ(in.anyKeyDown(), steps[i].any) << "frame " << i;
    }
}

// The position waits for the frame like a key does, and it does not feed the pointer axes: a
// script that wants movement has to set "Mouse X" itself.
TEST_F(ScriptedInputTest, MousePositionIsLatched) {
    script.setMousePosition({320, 240});
    EXPECT_EQ(in.mousePosition(), glm::vec2(0, 0));
    frame();
    EXPECT_EQ(in.mousePosition(), glm::vec2(320, 240));
    EXPECT_EQ(in.getAxis("Mouse X"), 0.0f) << "placing the pointer is not pointer movement";
}

// There is no frame() here on purpose, as the flags can be read back straight after they are set.
// The defaults are unlocked and visible, and reset() returns to them.
TEST_F(ScriptedInputTest, CursorFlagsApplyAtOnceAndResetRestoresThem) {
    EXPECT_FALSE(in.cursorLocked());
    EXPECT_TRUE(in.cursorVisible());
    script.setCursorLocked(true);
    script.setCursorVisible(false);
    EXPECT_TRUE(in.cursorLocked());
    EXPECT_FALSE(in.cursorVisible());
    script.reset();
    EXPECT_FALSE(in.cursorLocked());
    EXPECT_TRUE(in.cursorVisible());
}

// Sets and latches one of each kind of state first, so that reset() has something to drop. Unlike
// a release it leaves no Up edge, so game code does not take a reset for the player letting go.
TEST_F(ScriptedInputTest, ResetLetsGoOfEverythingWithoutEdges) {
    script.pressKey(KeyCode::LeftShift);
    script.pressButton("Fire1");
    script.setAxis("Vertical", 1.0f);
    script.setAxisKeys("Horizontal", 1);
    script.touchDown(4, {9, 9});
    script.setMousePosition({1, 2});
    frame();
    script.reset();
    EXPECT_FALSE(in.getKey(KeyCode::LeftShift)) << "reset takes effect at once";
    // A change that had survived reset() in the queue would surface in this frame; the key-driven
    // axis, for one, had already moved to 0.05.
    frame();
    EXPECT_FALSE(in.getKey(KeyCode::LeftShift));
    EXPECT_FALSE(in.getKeyUp(KeyCode::LeftShift)) << "no release edge from a reset";
    EXPECT_FALSE(in.getButton("Fire1") || in.getButtonUp("Fire1"));
    EXPECT_EQ(in.getAxis("Vertical"), 0.0f);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.mousePosition(), glm::vec2(0, 0));
    EXPECT_FALSE(in.anyKeyDown());
}

// Once names are declared, any other name is ignored on write and reads as zero or false, with one
// log line per name. "Horizonal" is written once and read three times, "Fier1" is read three
// times, and each leaves a single line.
TEST_F(ScriptedInputTest, DeclaredNamesWarnOnceForAnythingElse) {
    script.declareNames({"Horizontal", "Mouse X"}, {"Fire1"});
    log::Capture capture;
    script.setAxis("Horizontal", 0.5f);
    script.setAxis("Horizonal", 0.7f);  // misspelt: ignored
    script.pressButton("Fire1");
    frame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.5f);
    EXPECT_TRUE(in.getButton("Fire1"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(in.getAxis("Horizonal"), 0.0f);
        EXPECT_FALSE(in.getButtonDown("Fier1"));
    }
    // Counts lines, not occurrences: the comparison adds 0 or 1 per line. The quotes in the
    // searched text keep it from matching part of a longer name.
    auto countLines = [&](const std::string& text) {
        int n = 0;
        for (const auto& line : capture.lines()) n += line.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(countLines("\"Horizonal\""), 1) << "one warning per unknown name";
    EXPECT_EQ(countLines("\"Fier1\""), 1);
    // Besides showing that a declared name is quiet, this requires that the warnings do not quote
    // it as a suggestion.
    EXPECT_EQ(countLines("\"Horizontal\""), 0);
}

// Checking names starts with declareNames; without that call an unknown name reads as zero or
// false and logs nothing at all.
TEST_F(ScriptedInputTest, WithoutDeclaredNamesAnyNameIsQuiet) {
    log::Capture capture;
    frame();
    EXPECT_EQ(in.getAxis("Whatever"), 0.0f);
    EXPECT_FALSE(in.getButtonUp("Whatever"));
    EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
}  // namespace ob
