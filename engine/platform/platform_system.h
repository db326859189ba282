#pragma once
// Step 1 of the frame: the SDL event pump. Closing the window asks the engine to quit; losing focus or
// being minimised (or sent to the background on a phone) pauses the app (onAppPause(true)), getting
// them back resumes it (the listeners hear both); the system's low-memory warning drops what can be made
// again (Engine::releaseMemory). Function keys: F3 stats overlay, F4 debug lines, F11 (or Alt+Enter)
// fullscreen, F12 a PNG screenshot into the pictures folder. Every event then goes to the listeners.
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/platform_events.h"

namespace ob {

class Window;
class RenderSystem;

class PlatformSystem : public EngineSystem {
public:
    /// Either may be null (no fullscreen toggle without a window; no overlay or screenshots without a
    /// renderer).
    PlatformSystem(Window* window, RenderSystem* renderer);
    ~PlatformSystem() override;
    PlatformSystem(const PlatformSystem&) = delete;

    /// The most recently made pump still alive, or nullptr (the input layer attaches here).
    static PlatformSystem* current();

    void platformEvents(Engine& engine) override;

    /// Not owned; heard in the order added.
    void addListener(PlatformEventListener* listener);
    void removeListener(PlatformEventListener* listener);

    /// Whether the app is paused for lost focus, minimising or the background.
    bool paused() const { return paused_; }
    /// Handles one SDL event (a `const SDL_Event*`) as the pump would; platformEvents calls it.
    void handleEvent(Engine& engine, const void* sdlEvent);

private:
    void setPaused(Engine& engine, bool paused);

    Window* window_;
    RenderSystem* renderer_;
    std::vector<PlatformEventListener*> listeners_;
    bool focused_ = true;
    bool minimized_ = false;
    bool background_ = false;
    bool paused_ = false;
};

}  // namespace ob
