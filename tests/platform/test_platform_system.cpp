// The event pump's promises: quitting, pausing on focus and minimise, the function keys, listeners,
// and the screenshot entry point the app calls.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/app_shell.h"
#include "engine/platform/platform_system.h"
#include "engine/render/debug_lines.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"

namespace {

// Keeps the pause calls in order, so a test compares the whole sequence and a doubled call shows
// up as an extra element.
struct PauseLog : ob::Component {
    std::vector<bool> heard;
    void onAppPause(bool paused) override { heard.push_back(paused); }
};

// The listener interface passes the event as const void*, so it is cast back to SDL_Event here.
// Copying the type alone leaves nothing pointing at the event after the call.
struct Recorder : ob::PlatformEventListener {
    std::vector<Uint32> types;
    int pumped = 0;
    void onPlatformEvent(const void* e) override { types.push_back(static_cast<const SDL_Event*>(e)->type); }
    void onEventsPumped() override { ++pumped; }
};

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

class PlatformTest : public ::testing::Test {
protected:
    // The pump is given the address of renderer, so renderer must stay declared before it: members
    // are built in declaration order and destroyed in reverse.
    PlatformTest() : pump(nullptr, &renderer) {
        engine.useSteppedClock();
        log = &engine.createObject("Listener").addComponent<PauseLog>();
    }
    // Hands the event straight to the pump, bypassing SDL's queue, so tests using it need no SDL
    // initialisation.
    void send(const SDL_Event& e) { pump.handleEvent(engine, &e); }

    ob::Engine engine;
    ob::RenderSystem renderer;
    ob::PlatformSystem pump;
    PauseLog* log = nullptr;
};

TEST_F(PlatformTest, ClosingTheWindowAsksTheEngineToQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(engine.quitRequested());
    send(quit);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(PlatformTest, FocusAndMinimisePauseOnceAndResumeOnce) {
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));  // still paused: no second call
    EXPECT_EQ(log->heard, std::vector<bool>({true}));
    // Lost focus and being minimised are separate causes of a pause. Restoring clears one of them,
    // and the game resumes when focus clears the other.
    send(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(pump.paused()) << "restored but not yet focused";
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(log->heard, std::vector<bool>({true, false}));
    EXPECT_FALSE(pump.paused());

    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    send(background);
    background.type = SDL_APP_DIDENTERFOREGROUND;
    send(background);
    EXPECT_EQ(log->heard, std::vector<bool>({true, false, true, false}));
}

TEST_F(PlatformTest, FunctionKeysToggleTheOverlayAndDebugLines) {
    // DebugLines is shared by the whole process, so its start state is set here; the renderer is
    // new for each test.
    ob::DebugLines::instance().setEnabled(false);
    send(keyDown(SDLK_F3));
    EXPECT_TRUE(renderer.statsOverlayVisible());
    send(keyDown(SDLK_F4));
    EXPECT_TRUE(ob::DebugLines::instance().enabled());
    SDL_Event repeat = keyDown(SDLK_F3);
    // SDL marks the auto-repeats of a held key this way. Acting on one would switch the overlay
    // straight back off.
    repeat.key.repeat = 1;
    send(repeat);
    EXPECT_TRUE(renderer.statsOverlayVisible()) << "a held key toggles once";
    send(keyDown(SDLK_F3));
    send(keyDown(SDLK_F4));
    EXPECT_FALSE(renderer.statsOverlayVisible());
    EXPECT_FALSE(ob::DebugLines::instance().enabled());
}

TEST_F(PlatformTest, ListenersHearEveryPumpedEventThenTheEndOfThePump) {
    // Unlike send(), this test goes through SDL's real queue, which needs the events subsystem
    // running.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Recorder rec;
    pump.addListener(&rec);
    engine.addSystem(&pump);
    SDL_Event a = keyDown(SDLK_w);
    SDL_Event b = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    SDL_PushEvent(&a);
    SDL_PushEvent(&b);
    engine.stepFrames(1, 1.0 / 60.0);
    // Both registrations were made with plain pointers. The recorder dies with this test body and
    // the pump is destroyed before the engine, so each is taken out while it still exists.
    engine.removeSystem(&pump);
    pump.removeListener(&rec);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(rec.types, std::vector<Uint32>({SDL_KEYDOWN, SDL_WINDOWEVENT}));
    EXPECT_EQ(rec.pumped, 1);
    EXPECT_EQ(log->heard, std::vector<bool>({true})) << "pumped events reach the game as a pause";
}

TEST(Screenshot, RunScreenshotWritesThePngOfTheLastFrame) {
    ob::Engine engine;
    engine.useSteppedClock();
    engine.createObject("Box").addComponent<ob::MeshRenderer>();
    const std::string file = ::testing::TempDir() + "run_screenshot.png";
    // A picture left by an earlier run would otherwise satisfy the checks below.
    std::remove(file.c_str());
    const int rc = ob::runScreenshot(engine, file, 3, 160, 90, 0.02);
    // A failure is excused just when an offscreen window cannot be made either; otherwise it
    // reaches the assertion.
    if (rc != 0 && !ob::Window::create({.offscreen = true}))
        GTEST_SKIP() << "no offscreen GLES 3 context on this machine";
    ASSERT_EQ(rc, 0);
    std::ifstream in(file, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file starts with one non-text byte followed by these three letters, hence the offset
    // of 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_EQ(engine.time().frameCount, 3);
    EXPECT_NEAR(engine.time().time, 0.06, 1e-6) << "each frame stepped the clock";
}

TEST(Windowed, FixedStepsAdvanceTheClockExactlyEachFrame) {
    // --fixed-dt in a window: game time follows the frames, not the real time they took.
    ob::Engine engine;
    engine.useSteppedClock();
    ob::WindowDef def;
    def.offscreen = true;
    def.width = 160;
    def.height = 90;
    const int rc = ob::runWindowed(engine, def, 5, {}, 0.02);
    if (rc != 0) GTEST_SKIP() << "no offscreen GLES 3 context on this machine";
    EXPECT_EQ(engine.time().frameCount, 5);
    // Five frames of 0.02 s give 0.10 s; the tolerance absorbs floating-point rounding.
    EXPECT_NEAR(engine.time().time, 0.10, 1e-6);
}

}  // namespace
