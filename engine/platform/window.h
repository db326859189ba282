#pragma once
// The program's window with its GLES 3.0 context (SDL2 inside), or an offscreen surface with a real
// context and no display (SDL's "offscreen" video driver with EGL; Mesa renders it in software).
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/render/render_system.h"

namespace ob {

struct WindowDef {
    std::string title = "Outbreak";
    int width = 1280;         ///< pixels, 16..8192
    int height = 720;         ///< pixels, 16..8192
    bool fullscreen = false;  ///< desktop-sized borderless
    bool vsync = true;
    bool resizable = true;
    bool offscreen = false;  ///< no display: for screenshots and tests
    int msaaSamples = 4;     ///< 0 for none; falls back to none when refused (offscreen always uses none)
};

class Window final : public RenderSurface {
public:
    /// Opens the window and makes its context current. nullptr (logged) when SDL video or a GLES 3.0
    /// context cannot be had.
    static std::unique_ptr<Window> create(const WindowDef& def);
    ~Window() override;
    Window(const Window&) = delete;

    glm::ivec2 drawableSize() const override;
    void present() override;

    bool offscreen() const { return def_.offscreen; }
    void setFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    /// Swap interval 1 (true) or 0. False when the driver refuses.
    bool setVsync(bool vsync);
    void setTitle(const std::string& title);
    /// The SDL_Window*, for engine/input only (relative mouse mode, text input). Do not keep it past the
    /// window.
    void* sdlWindow() const { return window_; }

private:
    Window() = default;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    WindowDef def_;
    bool fullscreen_ = false;
};

}  // namespace ob
