// SDL events as the platform pump hands them over, read back through the Input interface.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/sdl_input.h"

namespace ob {
namespace {

// Reads the real map from the source tree, so changing its bindings can break these tests: they
// rely on Space for "Jump", W for "Vertical" and the right mouse button for "Ironsight". EXPECT is
// used because ASSERT cannot return from a function that yields a value.
InputMap shippedMap() {
    InputMap map;
    std::string error;
    EXPECT_TRUE(loadInputMap(std::string(OB_SOURCE_DIR) + "/assets/input.yaml", map, error)) << error;
    return map;
}

// The event starts zeroed and only the scancode is filled in, not the key symbol, so the mapping
// under test has to work from scancodes.
SDL_Event key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    /// The pump's order: every event, then the end of the pump.
    void pump(std::initializer_list<SDL_Event> events) {
        // The frame opens before its events arrive, so reads after pump() see them without a
        // further frame.
        in.beginFrame(1.0f / 60.0f);
        for (const SDL_Event& e : events) in.onPlatformEvent(&e);
        in.onEventsPumped();
    }
    SdlInput in{shippedMap()};
};

TEST_F(SdlInputTest, KeysIncludingTheKeypadReachKeyCodesAndButtons) {
    pump({key(SDL_SCANCODE_KP_PLUS, true), key(SDL_SCANCODE_SPACE, true), key(SDL_SCANCODE_W, true)});
    EXPECT_TRUE(in.getKeyDown(KeyCode::KeypadPlus)) << "the frame's own events are seen in that frame";
    EXPECT_TRUE(in.getButtonDown("Jump"));
    EXPECT_EQ(in.getAxisRaw("Vertical"), 1.0f);
    pump({key(SDL_SCANCODE_SPACE, true, true)});  // auto-repeat is not a new press
    EXPECT_FALSE(in.getButtonDown("Jump"));
    EXPECT_TRUE(in.getButton("Jump"));
    pump({key(SDL_SCANCODE_KP_MINUS, true), key(SDL_SCANCODE_SPACE, false)});
    EXPECT_TRUE(in.getKey(KeyCode::KeypadMinus));
    EXPECT_TRUE(in.getButtonUp("Jump"));
    pump({key(SDL_SCANCODE_AC_BACK, true)});
    EXPECT_TRUE(in.getKeyDown(KeyCode::Escape)) << "Android's back button reads as Escape";
}

// SDL numbers the right button 3 while Input calls it 1. Each wheel step counts 0.1, so -3 reads
// as -0.3.
TEST_F(SdlInputTest, MouseButtonsAndWheelButNotTheMouseThatTouchesFake) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_RIGHT;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -3;
    pump({down, wheel});
    EXPECT_TRUE(in.getMouseButtonDown(1));
    EXPECT_TRUE(in.getButton("Ironsight"));
    EXPECT_NEAR(in.getAxis("Mouse ScrollWheel"), -0.3f, 1e-5f);

    SDL_Event fake{};
    fake.type = SDL_MOUSEBUTTONDOWN;
    fake.button.button = SDL_BUTTON_LEFT;
    // SDL marks the mouse events it makes up from touches with this id; without the check one
    // finger would count both as a touch and as a click.
    fake.button.which = SDL_TOUCH_MOUSEID;
    pump({fake});
    EXPECT_FALSE(in.getMouseButton(0)) << "a finger is a touch, not a left click";
}

// The position is scaled to pixels and y is turned over: 0.25 × 1280 = 320, and (1 - 0.25) × 720 =
// 540. SDL's large finger id comes out as the small id 0.
TEST_F(SdlInputTest, FingersBecomeTouchesInPixelsFromTheBottom) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 123456789;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.25f;  // SDL counts from the top
    pump({f});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 0);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    // Without a window the size falls back to 1280 × 720.
    EXPECT_EQ(in.getTouch(0).position, glm::vec2(320, 540));
    // Only the type changes, so the finger id still matches the one that went down.
    f.type = SDL_FINGERUP;
    pump({f});
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
}

}  // namespace
}  // namespace ob
