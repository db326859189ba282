// --input-script: timed taps, drags, keys, buttons and axes replayed through the scripted input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/input/mapped_input.h"
#include "engine/reflect/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace ob {
namespace {

/// Records pointer events on a widget as "down", "up", "click".
struct Presses : Component, ui::PointerHandler {
    // One list for the three kinds, so the tests check their order as well as their number.
    std::vector<std::string> events;
    void onPointerDown(const ui::PointerEvent&) override { events.push_back("down"); }
    void onPointerUp(const ui::PointerEvent&) override { events.push_back("up"); }
    void onPointerClick(const ui::PointerEvent&) override { events.push_back("click"); }
};

// Holds an engine with one canvas and a UI system, and builds widgets, buttons and script players
// on it. Gtest makes a new fixture for each test, so clocks and click counts start afresh. Member
// order matters: the engine comes first because both the UI system and the canvas reference are
// initialized from it.
class InputScriptTest : public ::testing::Test {
protected:
    InputScriptTest() : canvas(engine.createObject("Canvas")) {
        engine.useSteppedClock();
        // The screen size is set through a free function and not on the engine, so it is set again
        // for each test; one test below changes it.
        ui::setScreenPixels({1280, 720});
        canvas.addComponent<ui::Canvas>();
        // Ignores its target and argument and just counts, so buttons made by button() share the
        // one counter.
        clickOp.call = [this](Object*, const ActionArg&) { ++clicks; };
    }
    GameObject& widget(const std::string& name, glm::vec2 position, glm::vec2 size) {
        GameObject& go = engine.createObject(name, &canvas.transform());
        auto& rt = go.addComponent<ui::RectTransform>();
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        go.addComponent<ui::Image>();
        return go;
    }
    // The bound action keeps a pointer to the fixture's clickOp, not a copy of it.
    ui::Button& button(const std::string& name, glm::vec2 position) {
        GameObject& go = widget(name, position, {200, 80});
        auto& b = go.addComponent<ui::Button>();
        BoundAction a;
        a.target.setObject(&go);
        a.operation = &clickOp;
        b.onClick.actions.push_back(a);
        return b;
    }
    // The name given here is the one that the error lines checked below start with, as in
    // "script.yaml:1:". The caller must keep the returned player for as long as the script should
    // run, since dropping the pointer destroys it.
    std::unique_ptr<InputScriptPlayer> play(const std::string& yaml) {
        InputScript script;
        std::string error;
        EXPECT_TRUE(parseInputScript(yaml, "script.yaml", script, error)) << error;
        return std::make_unique<InputScriptPlayer>(engine, std::move(script));
    }
    /// Runs frames of 1/60 s until the clock reads `seconds`.
    void runUntil(double seconds) {
        while (engine.clockNow() < seconds - 1e-9) engine.stepFrames(1, 1.0 / 60.0);
    }

    Engine engine;
    ui::UiSystem ui{engine};
    GameObject& canvas;
    OperationDesc clickOp;
    int clicks = 0;
};

// The first step names a widget that does not exist. The later tap and the quit must still happen,
// which shows that a failed step is reported and skipped and does not end the script.
TEST_F(InputScriptTest, TapsANamedButtonAtItsTimeAndReportsAMissingOneAndGoesOn) {
    button("PlayButton", {0, 100});
    // Log errors are written to the trace stream as well, so one string holds both the failure and
    // the steps that ran.
    std::ostringstream traced;
    trace::setStream(&traced);
    trace::setEnabled(true);
    // Keeps the expected error off the test's console output; it is switched on again below.
    log::setConsoleEnabled(false);
    auto player = play(
        "- {at: 0.2, tap: Nowhere}\n"
        "- {at: 0.5, tap: PlayButton}\n"
        "- {at: 1.0, quit: true}\n");

    // 0.45 s is 27 frames, three short of the tap at 0.5 s, which falls on frame 30.
    runUntil(0.45);
    EXPECT_EQ(clicks, 0) << "not before its time";
    runUntil(0.6);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(engine.quitRequested());
    runUntil(1.1);
    EXPECT_TRUE(engine.quitRequested());

    // Trace and console settings are global and the stream is a local, so they are put back before
    // the test ends and before the checks run.
    trace::setEnabled(false);
    trace::setStream(nullptr);
    log::setConsoleEnabled(true);
    const std::string out = traced.str();
    EXPECT_NE(
        out.find("log error input script script.yaml:1: tap Nowhere: no active UI widget named \"Nowhere\""),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("input tap PlayButton"), std::string::npos) << out;
    EXPECT_NE(out.find("input quit"), std::string::npos) << out;
}

// Five steps overlap and end at different times: Reload at 0.2, the axis at 0.3, the press at 0.4,
// the drag and Space at 0.5. The drag and the press also overlap on two different widgets. The
// checks at 0.15, 0.4 and 0.7 fall between these moments, or leave out the one that ends right
// then.
TEST_F(InputScriptTest, HoldsDragsKeysButtonsAndAxesForTheirTime) {
    ui::setScreenPixels({2560, 1440});  // drags are in reference pixels whatever the screen
    GameObject& sliderGo = widget("SliderSound", {0, -100}, {400, 40});
    auto& slider = sliderGo.addComponent<ui::Slider>();
    // A start away from the middle shows that the drag's press first moves the handle to the
    // centre, value 0.5.
    slider.setValueWithoutNotify(0.1f);
    auto& fire = widget("Fire", {400, 0}, {100, 100}).addComponent<Presses>();
    auto player = play(
        "- {at: 0, drag: SliderSound, by: [100, 0], over: 0.5}\n"
        "- {at: 0, key: Space, hold: 0.5}\n"
        "- {at: 0, button: Reload, hold: 0.2}\n"
        "- {at: 0, axis: Horizontal, value: 0.5, hold: 0.3}\n"
        "- {at: 0.1, press: Fire, hold: 0.3}\n");
    const Input& in = InputSystem::of(engine).active();

    // All five steps have begun by now and none has ended.
    runUntil(0.15);
    EXPECT_TRUE(in.getKey(KeyCode::Space));
    EXPECT_TRUE(in.getButton("Reload"));
    EXPECT_EQ(in.getAxis("Horizontal"), 0.5f);
    // At 0.15 s, 0.3 of the 0.5 s drag has passed, which gives 0.5 + 0.25 * 0.3 = 0.575. The
    // expected 0.5625 is within 0.03 of that, and a frame more or less shifts the value by about
    // 0.008.
    EXPECT_NEAR(slider.value(), 0.5f + 0.25f * 0.25f, 0.03f)
        << "the drag starts at the centre and moves steadily";
    EXPECT_EQ(fire.events, (std::vector<std::string>{"down"}));
    // Fire is due to be released at exactly 0.4, so its events are not checked here but at 0.7.
    runUntil(0.4);
    EXPECT_FALSE(in.getButton("Reload"));
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(in.getKey(KeyCode::Space));
    runUntil(0.7);
    EXPECT_FALSE(in.getKey(KeyCode::Space));
    // 100 / 400 = 0.25 of the range, added to the 0.5 of the centre. The screen is twice as large
    // as in the other tests, yet the result follows the reference size.
    EXPECT_NEAR(slider.value(), 0.75f, 1e-3f) << "100 reference pixels of a 400-pixel slider";
    EXPECT_EQ(fire.events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(player->finished());
}

TEST_F(InputScriptTest, ManyHoldsEndingInOneFrameAllEndWhileTheOthersGoOn) {
    GameObject& sliderGo = widget("SliderSound", {0, -100}, {400, 40});
    auto& slider = sliderGo.addComponent<ui::Slider>();
    slider.setValueWithoutNotify(0.1f);
    auto& fire = widget("Fire", {400, 0}, {100, 100}).addComponent<Presses>();
    // Every key but Space and 60 named buttons end at 0.2 among a drag that goes on and a press; Space
    // ends there too and is pressed again in the same frame.
    std::string yaml = "- {at: 0, drag: SliderSound, by: [100, 0], over: 0.5}\n";
    std::vector<KeyCode> keys;
    for (int k = 1; k < kKeyCodeCount; ++k) {
        // Space is pressed again at 0.2, so it would break the check that the keys are up after
        // 0.25.
        if (KeyCode(k) == KeyCode::Space) continue;
        keys.push_back(KeyCode(k));
        yaml += std::string("- {at: 0, key: ") + keyCodeName(KeyCode(k)) + ", hold: 0.2}\n";
    }
    for (int b = 0; b < 60; ++b) yaml += "- {at: 0, button: B" + std::to_string(b) + ", hold: 0.2}\n";
    yaml += "- {at: 0, press: Fire, hold: 0.2}\n";
    // The release of the first hold and the press of the second are both due at 0.2, frame 12.
    yaml += "- {at: 0, key: Space, hold: 0.2}\n- {at: 0.2, key: Space, hold: 0.2}\n";
    auto player = play(yaml);
    const Input& in = InputSystem::of(engine).active();

    int spaceDowns = 0;
    bool allHeld = true, allReleased = true;
    // Steps by hand instead of through runUntil, because the state is checked after every frame.
    // The 1e-9 absorbs rounding in the summed 1/60 steps, which could otherwise leave the clock a
    // hair under 0.7 and cost an extra frame.
    while (engine.clockNow() < 0.7 - 1e-9) {
        engine.stepFrames(1, 1.0 / 60.0);
        spaceDowns += in.getKeyDown(KeyCode::Space);
        const double t = engine.clockNow();
        for (KeyCode k : keys) {
            // The windows stay clear of the moments of change at 0 and 0.2, so a frame of delay
            // does not matter. Results go into flags, so a failure is reported once and not for
            // each key and frame.
            if (t > 0.05 && t < 0.18) allHeld = allHeld && in.getKey(k);
            if (t > 0.25) allReleased = allReleased && !in.getKey(k);
        }
        for (int b = 0; b < 60; ++b) {
            const std::string name = "B" + std::to_string(b);
            if (t > 0.05 && t < 0.18) allHeld = allHeld && in.getButton(name);
            if (t > 0.25) allReleased = allReleased && !in.getButton(name);
        }
        // The second hold lasts from 0.2 to 0.4, and this window lies inside it.
        if (t > 0.25 && t < 0.38) {
            EXPECT_TRUE(in.getKey(KeyCode::Space)) << "held again at " << t;
        }
    }
    EXPECT_TRUE(allHeld);
    EXPECT_TRUE(allReleased);
    EXPECT_EQ(spaceDowns, 2) << "a release and a press in one frame read as a new press";
    EXPECT_EQ(fire.events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_NEAR(slider.value(), 0.75f, 1e-3f) << "the drag went on to its end";
    EXPECT_TRUE(player->finished());
}

TEST_F(InputScriptTest, ActionsQueuedFrameAfterFrameAmongALongScriptEachPlayOnceInTheirFrame) {
    // The bot's way in, for far longer than any list the player keeps: every frame one queued axis value,
    // while a file script's own steps come every third frame.
    std::string yaml;
    // Steps are 0.05 s apart, three frames. The 0.02 s hold is over before the next step, so each
    // one gives a press of its own. The last starts at 399 * 0.05 = 19.95 s, just inside the 1200
    // frames, or 20 s, of the run.
    for (int k = 0; k < 400; ++k)
        yaml += "- {at: " + std::to_string(k * 0.05) + ", key: Space, hold: 0.02}\n";
    auto player = play(yaml);
    const Input& in = InputSystem::of(engine).active();
    int spaceDowns = 0;
    bool inOrder = true;
    for (int f = 1; f <= 1200; ++f) {
        ScriptAction a;
        a.kind = ScriptAction::Kind::Axis;
        a.name = "Vertical";
        // The value changes in every frame, so an action that is lost, late or played twice shows
        // up as a neighbouring value. It wraps: frame 99 queues 0.99 and frame 100 queues 0. The
        // check uses the same float division, so comparing exactly is fine.
        a.value = float(f % 100) / 100.0f;  // axes read within -1..1
        a.hold = -1.0;
        // Queued before the step, and read back one frame later as f - 1. Frame 1 has no earlier
        // value, so checking starts at 2.
        player->queue(a);
        engine.stepFrames(1, 1.0 / 60.0);
        spaceDowns += in.getKeyDown(KeyCode::Space);
        // Queued in a frame, seen from the next.
        if (f > 1 && in.getAxisRaw("Vertical") != float((f - 1) % 100) / 100.0f && inOrder) {
            ADD_FAILURE() << "frame " << f << " reads " << in.getAxisRaw("Vertical");
            // Stops after the first mismatch, since one slip would otherwise be reported in each
            // frame that follows.
            inOrder = false;
        }
    }
    EXPECT_TRUE(inOrder);
    // One press for each file step: none lost, none merged with its neighbour.
    EXPECT_EQ(spaceDowns, 400);
}

TEST_F(InputScriptTest, UnknownButtonAndAxisNamesAreErrorLinesAndTheScriptGoesOn) {
    ScriptedInput& in = InputSystem::of(engine).scripted();
    // The names are declared before the script runs. Other tests use names such as Reload without
    // declaring any and get no error, so the check depends on this call.
    in.declareNames({"Horizontal"}, {"Jump"});
    std::ostringstream traced;
    trace::setStream(&traced);
    trace::setEnabled(true);
    log::setConsoleEnabled(false);
    auto player = play(
        "- {at: 0.1, button: Jumpp}\n"
        "- {at: 0.1, axis: Horizontl, value: 1}\n"
        "- {at: 0.2, button: Jump, hold: 0.5}\n");
    // Jump is held from 0.2 to 0.7, so at 0.4 it is down if the two bad lines before it did not
    // stop the script.
    runUntil(0.4);
    EXPECT_TRUE(in.getButton("Jump")) << "the script went on";

    trace::setEnabled(false);
    trace::setStream(nullptr);
    log::setConsoleEnabled(true);
    const std::string out = traced.str();
    for (const char* line : {
             "log error input script script.yaml:1: button Jumpp: no button named \"Jumpp\" in the input map",
             "log error input script script.yaml:2: axis Horizontl: no axis named \"Horizontl\" in the input "
             "map",
         })
        EXPECT_NE(out.find(line), std::string::npos) << out;
    // The error line contains "button Jumpp" too, but after the line number; the leading "input"
    // limits this search to the trace of a step that ran.
    EXPECT_EQ(out.find("input button Jumpp"), std::string::npos) << "an unknown name does not run";
}

TEST_F(InputScriptTest, ThePreviousSourceComesBackWhenTheScriptIsOver) {
    MappedInput player;
    InputSystem::of(engine).setActive(&player);
    auto script = play("- {at: 0.1, key: A}\n");
    EXPECT_EQ(&InputSystem::of(engine).active(), &InputSystem::of(engine).scripted())
        << "the script drives the scripted source";
    // The player object is still alive here, so the source comes back because the script has
    // finished, not because its player was destroyed.
    runUntil(0.5);
    EXPECT_EQ(&InputSystem::of(engine).active(), &player);
}

// Positions are file:line:column, counted from 1. A mistake in the whole entry points at its
// brace, column 3; a wrong key points at that key; a wrong value points at the value, as with
// Spacebar at column 16. The two range cases exceed the largest float, about 3.4e38.
TEST(InputScriptFile, MistakesNameTheirPlace) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"- {tap: Play}\n", "s.yaml:1:3: an action needs `at`"},
             Case{"- {at: -1, tap: Play}\n", "s.yaml:1:8: at must not be negative"},
             Case{"- {at: 1}\n", "s.yaml:1:3: an action needs one of tap"},
             Case{"- {at: 1, tap: A, key: B}\n", "s.yaml:1:19: one action per entry"},
             Case{"- {at: 1, key: Spacebar}\n", "s.yaml:1:16: unknown key \"Spacebar\""},
             Case{"- {at: 1, tap: A, hold: 2}\n", "s.yaml:1:19: `hold` does not go with `tap`"},
             Case{"- {at: 1, drag: A}\n", "s.yaml:1:3: a drag needs `by: [dx, dy]`"},
             Case{"- {at: 1, drag: A, by: [1]}\n", "s.yaml:1:24: by: expected [dx, dy]"},
             Case{"- {at: 1, axis: Horizontal}\n", "s.yaml:1:3: an axis action needs `value`"},
             Case{"- {at: 1, quit: false}\n", "s.yaml:1:17: write `quit: true`"},
             Case{"- {at: 1, axis: Horizontal, value: 1e39}\n",
                  "s.yaml:1:36: value: number 1e39 is out of range for a float"},
             Case{"- {at: 1, drag: A, by: [0, -4e38]}\n",
                  "s.yaml:1:28: by: number -4e38 is out of range for a float"},
             Case{"- {at: 1, pointer: [1, 2, 3]}\n", "s.yaml:1:20: pointer: expected [x, y]"},
             Case{"- {at: 1, finger: 0}\n", "s.yaml:1:3: a finger action needs down, move, up or cancel"},
             Case{"- {at: 1, finger: 0, down: [1, 2], up: [1, 2]}\n",
                  "s.yaml:1:40: a finger action has one of"},
             Case{"- {at: 1, finger: -1, up: [1, 2]}\n", "s.yaml:1:19: finger: an id is not negative"},
             Case{"- {at: 1, tap: A, quiet: true}\n", "s.yaml:1:19: `quiet` does not go with `tap`"},
             Case{"- {at: 1, focus: away}\n", "s.yaml:1:18: focus: "},
             Case{"- {at: 1, resize: [1280]}\n", "s.yaml:1:19: resize: expected [width, height]"},
             Case{"- {at: 1, resize: [0, 720]}\n", "s.yaml:1:20: resize: a size is at least 1 pixel"},
             Case{"at: 1\n", "s.yaml:1:1: expected a list of actions"},
         }) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(parseInputScript(c.text, "s.yaml", script, error)) << c.text;
        // Searches for a part of the message, so a case may give just its beginning.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Empty text is accepted, while the lone mapping in the last case above is not.
    InputScript empty;
    std::string error;
    EXPECT_TRUE(parseInputScript("", "s.yaml", empty, error)) << "an empty script does nothing";
}

TEST(InputScriptFile, InstallingAMissingFileFailsWithItsPath) {
    Engine engine;  // on its real clock until the first stepped frame: time counts from the first frame
    std::string error;
    EXPECT_EQ(installInputScript(engine, "/no/such/script.yaml", error), nullptr);
    EXPECT_NE(error.find("/no/such/script.yaml"), std::string::npos) << error;

    const std::string path = ::testing::TempDir() + "/ob_script.yaml";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is read.
    std::ofstream(path) << "- {at: 0, quit: true}\n";
    auto player = installInputScript(engine, path, error);
    ASSERT_NE(player, nullptr) << error;
    // A step at time 0 runs in the first frame.
    engine.stepFrames(1, 1.0 / 60.0);
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace ob
