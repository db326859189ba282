#pragma once
// The seam between the platform's event pump and the input layer: listeners hear every SDL event the
// pump reads, without SDL types in this header.
namespace ob {

class PlatformEventListener {
public:
    virtual ~PlatformEventListener() = default;
    /// One event. `sdlEvent` is a `const SDL_Event*`: only engine/platform and engine/input may cast it.
    /// Valid during the call only.
    virtual void onPlatformEvent(const void* sdlEvent) = 0;
    /// After the pump has read every pending event of this frame (step 1). Note the input system latches
    /// the active source (beginFrame) just before the pump runs, so a source that wants this frame's
    /// events latches here.
    virtual void onEventsPumped() {}
    /// The pump paused the app (focus lost, minimised, sent to the background) or resumed it; the
    /// components have heard onAppPause.
    virtual void onAppPause(bool /*paused*/) {}
};

}  // namespace ob
