/*
 * Drains SDL's event queue once per frame and turns events into quit requests, pauses, memory
 * release and function-key actions. platformEvents passes each event to handleEvent, which updates
 * the focus, minimised and background flags, derives the paused state from them and then hands the
 * event to the listeners. When the queue is empty, the listeners hear onEventsPumped.
 */
#include "engine/platform/platform_system.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/pictures_folder.h"
#include "engine/platform/window.h"
#include "engine/render/debug_lines.h"
#include "engine/render/render_system.h"

namespace ob {

namespace {
PlatformSystem* gCurrent = nullptr;
}

PlatformSystem::PlatformSystem(Window* window, RenderSystem* renderer)
    : window_(window), renderer_(renderer) {
    // A later pump takes over from an earlier one.
    gCurrent = this;
}

PlatformSystem::~PlatformSystem() {
    // Destroying an earlier pump must not clear the pointer to a later one.
    if (gCurrent == this) gCurrent = nullptr;
}

PlatformSystem* PlatformSystem::current() { return gCurrent; }

void PlatformSystem::addListener(PlatformEventListener* listener) {
    // Null and repeated listeners are ignored, so no listener hears an event twice.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

// The loops that call listeners walk this vector directly, so a listener must not be added or
// removed from within a callback: that would invalidate their iterators.
void PlatformSystem::removeListener(PlatformEventListener* listener) { std::erase(listeners_, listener); }

void PlatformSystem::platformEvents(Engine& engine) {
    // Without SDL's event subsystem the whole step is skipped, onEventsPumped included.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(engine, &e);
    for (PlatformEventListener* l : listeners_) l->onEventsPumped();
}

void PlatformSystem::setPaused(Engine& engine, bool paused) {
    // Only changes are passed on, so causes that overlap give one pause: losing focus and then
    // being minimised is heard once, and restoring the window without focus does not resume.
    if (paused == paused_) return;
    // Set before anyone is told, so paused() already gives the new state inside the callbacks; the
    // engine hears it before the listeners.
    paused_ = paused;
    engine.sendAppPause(paused);
    for (PlatformEventListener* l : listeners_) l->onAppPause(paused);
}

void PlatformSystem::handleEvent(Engine& engine, const void* event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    switch (e.type) {
        case SDL_QUIT:
            engine.requestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        case SDL_APP_LOWMEMORY:
            engine.releaseMemory();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized_ = false;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    engine.requestQuit();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            // A held key sends repeats, which would flip the toggles back and forth and ask for
            // one screenshot after another.
            if (e.key.repeat) break;
            switch (e.key.keysym.sym) {
                case SDLK_F3:
                    if (renderer_) renderer_->toggleStatsOverlay();
                    break;
                case SDLK_F4:
                    DebugLines::instance().toggle();
                    break;
                case SDLK_F11:
                    if (window_) window_->toggleFullscreen();
                    break;
                case SDLK_RETURN:
                    if (window_ && (e.key.keysym.mod & KMOD_ALT)) window_->toggleFullscreen();
                    break;
                case SDLK_F12:
                    if (renderer_) {
                        // The name is fixed at the key press, and the callback holds its own copy
                        // of it, so it does not depend on this scope.
                        const std::string path = newScreenshotPath();
                        renderer_->requestCapture([path](const Image& image) {
                            if (writePng(path, image)) log::info("screenshot written: ", path);
                        });
                    }
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    // Worked out again after every event, as any one of the three flags is enough to pause. It
    // runs before the listeners get the event, so they hear onAppPause ahead of the event that
    // caused it.
    setPaused(engine, !focused_ || minimized_ || background_);
    for (PlatformEventListener* l : listeners_) l->onPlatformEvent(&e);
}

}  // namespace ob
