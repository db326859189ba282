/*
 * Opens an SDL window with a GLES 3.0 context and keeps both for the life of a Window.
 * Window::create starts SDL video, asks for the context's attributes, tries window and context
 * together, and then applies vsync and holds off the screen saver. An offscreen window takes the
 * same path with multisampling, fullscreen, resizing and vsync turned off. The destructor takes
 * things down in reverse order: context, window, video.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"

namespace ob {

void keepGlDriverLoaded();  // gl_driver_pin.cpp

namespace {

SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }

// Starts SDL video, or joins it when it is already running. A running driver cannot be swapped
// here, so an offscreen request is refused unless that driver is the offscreen one; an ordinary
// window accepts whatever runs.
bool startVideo(bool offscreen) {
    const char* wanted = offscreen ? "offscreen" : nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* current = SDL_GetCurrentVideoDriver();
        if (wanted && (!current || std::string(current) != wanted)) {
            log::error("window: SDL video already runs on ", current ? current : "?", ", not ", wanted);
            return false;
        }
        // SDL counts the starts of a subsystem, so joining takes a further count of its own.
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    // Override priority makes the hint win over a driver named in the environment. It is reset
    // after the start so that it does not steer a later one.
    if (wanted) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, wanted, SDL_HINT_OVERRIDE);
    // The game decides when the screen may sleep; SDL would otherwise allow it again on some drivers.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (wanted) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (rc != 0) {
        log::error("window: SDL video could not start: ", SDL_GetError());
        return false;
    }
    return true;
}

// Must run before SDL_CreateWindow, since SDL chooses the window's pixel format from these
// attributes. The reset first drops whatever an earlier attempt or other code had set.
void requestContext(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowDef& def) {
    if (!startVideo(def.offscreen)) return nullptr;
    std::unique_ptr<Window> w(new Window());
    w->def_ = def;
    // The clamped size is kept in def_, where drawableSize falls back on it.
    w->def_.width = std::clamp(def.width, 16, 8192);
    w->def_.height = std::clamp(def.height, 16, 8192);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable && !def.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    if (def.fullscreen && !def.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int samples = def.offscreen ? 0 : std::max(0, def.msaaSamples);
    // With 4 samples asked for, the first attempt uses 4 and the second none; with 0 asked for,
    // the break at the end stops after one attempt.
    for (int attempt : {samples, 0}) {
        requestContext(attempt);
        w->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      w->def_.width, w->def_.height, flags);
        if (w->window_) w->context_ = SDL_GL_CreateContext(sdl(w->window_));
        if (w->context_) break;
        // The window goes too when only the context failed, as its pixel format belongs to the
        // attributes of this attempt.
        if (w->window_) SDL_DestroyWindow(sdl(w->window_));
        w->window_ = nullptr;
        if (attempt == 0) break;
    }
    if (!w->context_) {
        log::error("window: no GLES 3.0 context: ", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdl(w->window_), w->context_);
    // Has to follow the creation of the context: only libraries already mapped are pinned, and the
    // driver's are loaded by then.
    keepGlDriverLoaded();
    w->fullscreen_ = def.fullscreen && !def.offscreen;
    // The result is ignored on purpose of no harm to opening: a driver that refuses the interval
    // still leaves a usable window.
    w->setVsync(def.vsync && !def.offscreen);
    SDL_DisableScreenSaver();
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for, and both before SDL video stops.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(sdl(window_));
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
    // Callers get a size of at least 16 by 16 even when SDL reports nothing drawable.
    if (w <= 0 || h <= 0) return {def_.width, def_.height};
    return {w, h};
}

void Window::present() { SDL_GL_SwapWindow(sdl(window_)); }

void Window::setFullscreen(bool fullscreen) {
    if (def_.offscreen || fullscreen == fullscreen_) return;
    if (SDL_SetWindowFullscreen(sdl(window_), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warning("window: fullscreen switch refused: ", SDL_GetError());
        return;
    }
    // Changed only once SDL has agreed, so after a refusal toggleFullscreen tries the same switch
    // again.
    fullscreen_ = fullscreen;
}

bool Window::setVsync(bool vsync) { return SDL_GL_SetSwapInterval(vsync ? 1 : 0) == 0; }

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(sdl(window_), title.c_str()); }

}  // namespace ob
