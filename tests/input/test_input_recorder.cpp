// --record in a window: SDL events as the platform pump hands them over, and the window's focus and
// size, written as a script that feeds the game the same state in the same frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_input.h"
#include "engine/render/render_system.h"

namespace ob {
namespace {

// Drives an engine through 120 headless frames of scripted SDL events while an InputRecorder
// writes what happened to a file, then loads that file into a second engine and steps it through
// the same number of frames. Pump hands the events, focus changes and resizes of the current frame
// to SdlInput, the engine and the recorder, and seen() flattens the readable input into one string
// per frame. The two lists of strings are compared index by index, so the runs must use the same
// step length and frame count. The recorder must be open before the first step and gone before its
// file is loaded.
constexpr double kDt = 0.02;
constexpr int kFrames = 120;

// EXPECT is used because gtest's ASSERT macros return without a value and so don't fit a function
// that returns a map; if loading fails, the test goes on with the map as it was left.
InputMap shippedMap() {
    InputMap map;
    std::string error;
    EXPECT_TRUE(loadInputMap(std::string(OB_SOURCE_DIR) + "/assets/input.yaml", map, error)) << error;
    return map;
}

SDL_Event key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}
// SDL counts window y downward from the top, so the dy of -2 used below is an upward movement.
SDL_Event motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}
SDL_Event click(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// SDL gives touch positions as fractions of the window, so 0.25, 0.5 in a 1280x720 window is pixel
// 320, 360. The fixed finger id ties the down, motion and up events into one touch.
SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event pad(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}
// SDL axis values span -32768 to 32767, so the 16000 used below is just under half deflection.
SDL_Event stick(Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = value;
    return e;
}
SDL_Event wheel(int steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = steps;
    return e;
}

SDL_Event focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

/// A window's drawable area, as the renderer reads it each frame it draws.
struct Surface : RenderSurface {
    // Pump changes this during the run. The replay sets its renderer to the same starting size by
    // hand, so the two must be changed together.
    glm::ivec2 size{1280, 720};
    glm::ivec2 drawableSize() const override { return size; }
    void present() override {}
};

/// The platform pump of a window, headless: each frame's events, the app paused or resumed by the
/// window's focus as the pump does it, the window resized, then the end of the pump.
struct Pump : EngineSystem {
    SdlInput& sdl;
    // Keyed by frame number counted from 1; assigning a frame a second time replaces its events.
    std::map<int, std::vector<SDL_Event>> byFrame;
    std::map<int, glm::ivec2> resizes;
    Surface surface;
    PlatformEventListener* recorder = nullptr;
    explicit Pump(SdlInput& s) : sdl(s) {}
    void platformEvents(Engine& engine) override {
        const int frame = int(engine.time().frameCount) + 1;
        // operator[] adds an empty list for a frame without events, so the loop simply does
        // nothing then.
        for (const SDL_Event& e : byFrame[frame]) {
            // The input source gets the focus event before the app pause is sent, in the same
            // frame.
            sdl.onPlatformEvent(&e);
            if (e.type != SDL_WINDOWEVENT) continue;
            // The tests queue just two kinds of window event, so whatever is not a focus loss
            // counts as a resume.
            const bool paused = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
            engine.sendAppPause(paused);
            // The recorder is told directly, with the same flag as the engine; the pointer stays
            // null until a recorder exists.
            if (recorder) recorder->onAppPause(paused);
        }
        if (auto r = resizes.find(frame); r != resizes.end()) surface.size = r->second;
        // Called in frames without events too, since it marks the end of the pump.
        sdl.onEventsPumped();
    }
};

/// What the game hears of the app's pauses.
struct PauseProbe : Component {
    bool paused = false;
    void onAppPause(bool p) override { paused = p; }
};

/// Everything the game can read of its input in one frame.
std::string seen(const Input& in, const InputMap& map) {
    // The stream prints six significant digits, so floats that differ by less than that compare
    // equal here.
    std::ostringstream out;
    for (const AxisDef& a : map.axes) out << a.name << '=' << in.getAxis(a.name) << ' ';
    for (const ButtonDef& b : map.buttons)
        out << b.name << in.getButton(b.name) << in.getButtonDown(b.name) << in.getButtonUp(b.name) << ' ';
    // Idle keys are left out, which keeps the strings short; a key active in just one run still
    // makes them differ.
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (in.getKey(KeyCode(k)) || in.getKeyDown(KeyCode(k)) || in.getKeyUp(KeyCode(k)))
            out << keyCodeName(KeyCode(k)) << in.getKey(KeyCode(k)) << in.getKeyDown(KeyCode(k))
                << in.getKeyUp(KeyCode(k)) << ' ';
    out << "pointer " << in.mousePosition().x << ',' << in.mousePosition().y;
    // Without a current renderer the size is left out rather than read through null.
    if (const RenderSystem* r = RenderSystem::current())
        out << " screen " << r->screenSize().x << 'x' << r->screenSize().y;
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch t = in.getTouch(i);
        out << " finger " << t.fingerId << ' ' << int(t.phase) << ' ' << t.position.x << ',' << t.position.y
            << " by " << t.deltaPosition.x << ',' << t.deltaPosition.y;
    }
    return out.str();
}

// The two runs live in separate scopes, so the first engine, renderer and recorder are destroyed
// before the second run starts.
TEST(InputRecorder, AWindowsKeysMouseTouchesPadFocusAndSizeReplayToTheSameInputFrameByFrame) {
    const InputMap map = shippedMap();
    const std::string file = ::testing::TempDir() + "input_recorder_window.yaml";
    std::vector<std::string> played, replayed;
    {
        Engine engine;
        engine.useSteppedClock();
        SdlInput sdl{map};
        InputSystem::of(engine).setActive(&sdl);
        Pump pump{sdl};
        engine.addSystem(&pump);
        // At the 3 units a second that the mapped input tests expect of key axes, a 0.02 s frame
        // adds 0.06, so 17 frames reach 1. W is held for 23, from frame 5 to 28, which covers the
        // rise and the plateau.
        pump.byFrame[5] = {key(SDL_SCANCODE_W, true)};  // walks, the axis easing in
        for (int f = 10; f < 20; ++f) pump.byFrame[f] = {motion(600 + f, 300, 3, -2)};  // looks about
        pump.byFrame[25] = {click(SDL_BUTTON_LEFT, true, 640, 360)};
        pump.byFrame[28] = {click(SDL_BUTTON_LEFT, false, 640, 360), key(SDL_SCANCODE_W, false)};
        // A click that goes down and up between two frames, and a key let go and pressed again in one.
        pump.byFrame[33] = {click(SDL_BUTTON_RIGHT, true, 10, 20), click(SDL_BUTTON_RIGHT, false, 10, 20),
                            key(SDL_SCANCODE_SPACE, true)};
        pump.byFrame[36] = {key(SDL_SCANCODE_SPACE, false), key(SDL_SCANCODE_SPACE, true)};
        pump.byFrame[38] = {key(SDL_SCANCODE_SPACE, false)};
        pump.byFrame[45] = {finger(SDL_FINGERDOWN, 0.25f, 0.5f)};
        // The first motion is at 0.25 + 0.46 = 0.71, a jump of almost half the width; the later
        // ones move by 0.01, or 12.8 pixels.
        for (int f = 46; f < 52; ++f) pump.byFrame[f] = {finger(SDL_FINGERMOTION, 0.25f + 0.01f * f, 0.5f)};
        pump.byFrame[55] = {finger(SDL_FINGERUP, 0.8f, 0.4f)};
        pump.byFrame[60] = {pad(SDL_CONTROLLER_BUTTON_A, true), stick(16000)};
        pump.byFrame[66] = {pad(SDL_CONTROLLER_BUTTON_A, false), stick(0), wheel(2)};
        // No key-up for A is queued, so its release has to come from the focus loss in frame 70.
        pump.byFrame[68] = {key(SDL_SCANCODE_A, true)};
        pump.byFrame[70] = {focus(false)};  // the key is let go as the window loses focus; the app pauses
        pump.byFrame[74] = {focus(true)};
        pump.byFrame[80] = {key(SDL_SCANCODE_ESCAPE, true)};  // still held when the run ends
        pump.resizes[90] = {1600, 900};
        pump.resizes[100] = {900, 1600};
        RenderSystem renderer(nullptr, &pump.surface);
        engine.addSystem(&renderer);
        PauseProbe& probe = engine.createObject("Probe").addComponent<PauseProbe>();

        InputRecorder recorder(engine, sdl);
        pump.recorder = &recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(file, error)) << error;
        for (int f = 0; f < kFrames; ++f) {
            engine.stepFrames(1, kDt);
            played.push_back(seen(InputSystem::of(engine).active(), map) + (probe.paused ? " paused" : ""));
        }
        // The engine was given pointers to locals that are destroyed before it, so they are taken
        // out first. Passing nullptr below makes the scripted source active again.
        engine.removeSystem(&renderer);
        engine.removeSystem(&pump);
        InputSystem::of(engine).setActive(nullptr);
    }
    {
        Engine engine;
        engine.useSteppedClock();
        InputSystem::of(engine).scripted().declareNames(map.axisNames(), map.buttonNames());
        InputScript script;
        std::string error;
        ASSERT_TRUE(loadInputScript(file, script, error)) << error;
        std::ostringstream trace;
        // The local variable does not hide the namespace, because lookup of a name before ::
        // ignores variables.
        trace::setStream(&trace);
        trace::setEnabled(true);
        RenderSystem renderer;  // headless: no window, the size is the script's
        renderer.setScreenSize({1280, 720});
        engine.addSystem(&renderer);
        PauseProbe& probe = engine.createObject("Probe").addComponent<PauseProbe>();
        InputScriptPlayer player(engine, std::move(script));
        for (int f = 0; f < kFrames; ++f) {
            engine.stepFrames(1, kDt);
            replayed.push_back(seen(InputSystem::of(engine).active(), map) + (probe.paused ? " paused" : ""));
        }
        engine.removeSystem(&renderer);
        trace::setEnabled(false);
        // The trace stream is global state and points at a local, so it is reset before that local
        // goes out of scope.
        trace::setStream(nullptr);
        EXPECT_EQ(trace.str(), "") << "the window's input had no trace lines, so its replay has none";
    }
    // An ASSERT, because the loop below indexes both lists by the same f.
    ASSERT_EQ(played.size(), replayed.size());
    for (std::size_t f = 0; f < played.size(); ++f) EXPECT_EQ(replayed[f], played[f]) << "frame " << f + 1;
    // Guards against two runs that match because nothing happened in either.
    EXPECT_NE(played[30], played[0]) << "the run did something";
    // Index 71 is frame 72, between the focus loss at 70 and the return at 74; index 76 is frame
    // 77, after it.
    EXPECT_NE(played[71].find(" paused"), std::string::npos) << "focus lost: " << played[71];
    EXPECT_EQ(played[76].find(" paused"), std::string::npos);
    EXPECT_NE(played[110].find("screen 900x1600"), std::string::npos) << played[110];
}

}  // namespace
}  // namespace ob
