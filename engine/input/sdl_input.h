#pragma once
// The player's real input: SDL's keyboard, mouse, wheel, touches and game controllers (hot-plugged),
// mapped to named axes and buttons by an InputMap. It hears SDL events through the platform's pump
// (add it with PlatformSystem::addListener) and latches once the pump has read a frame's events, so
// a frame sees its own events. The cursor flags drive SDL's relative mouse mode and cursor visibility.
#include <memory>

#include "engine/input/mapped_input.h"
#include "engine/platform/platform_events.h"

namespace ob {

class SdlInput final : public MappedInput, public PlatformEventListener {
public:
    /// Opens SDL's game controller subsystem (pads already plugged in are reported as added).
    explicit SdlInput(InputMap map = {});
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;

    /// Handles one `const SDL_Event*` (the pump calls it; tests may too).
    void onPlatformEvent(const void* sdlEvent) override;
    void onEventsPumped() override;
    void beginFrame(float unscaledDt) override;

    /// Game controllers open now.
    int gamepadCount() const;

protected:
    void applyCursor() override;

private:
    struct Pads;
    std::unique_ptr<Pads> pads_;
    float dt_ = 0.0f;
    bool pumped_ = false;  // a pump latches for us; until one has, beginFrame does
};

}  // namespace ob
