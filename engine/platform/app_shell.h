#pragma once
// What app/main.cpp calls for the windowed and the screenshot modes: a window (or offscreen surface),
// the GLES renderer and the event pump, joined to the engine's frame and taken out again on close.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/platform_system.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"

namespace ob {

class AppShell {
public:
    AppShell() = default;
    ~AppShell() { close(); }
    AppShell(const AppShell&) = delete;

    /// Opens the window and its context, makes the GL renderer and the event pump and adds both to the
    /// engine (pump first). False (logged, nothing left open) when no window or GLES 3 context can be made.
    bool open(Engine& engine, const WindowDef& def);
    /// Takes the systems out of the engine, then frees the renderer while its context still exists,
    /// then the window. Safe to call twice.
    void close();
    bool isOpen() const { return window_ != nullptr; }

    Window& window() { return *window_; }
    RenderSystem& renderer() { return *renderer_; }
    PlatformSystem& platform() { return *platform_; }

private:
    Engine* engine_ = nullptr;
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderSystem> renderer_;
    std::unique_ptr<PlatformSystem> platform_;
};

/// Called once the shell is open, before the first frame: other layers attach here (UI sources,
/// input listeners).
using ShellReady = std::function<void(AppShell&)>;

/// The windowed game: runs engine.frame() until the engine is asked to quit (closing the window does)
/// or `maxFrames` frames have run (-1: no limit), then closes everything. 0 on a clean exit, 1 when the
/// window could not be opened. `stepSeconds` > 0 (--fixed-dt, on the engine's stepped clock): each frame
/// advances the clock by exactly that much, whatever the real time it took.
int runWindowed(Engine& engine, const WindowDef& def, long maxFrames = -1, const ShellReady& ready = {},
                double stepSeconds = 0.0);

/// Renders `frames` frames (at least 1) offscreen at width × height pixels and writes the last one to
/// `file` as PNG. With stepSeconds > 0 each frame advances the engine's stepped clock by that much
/// (engine.useSteppedClock() first; the same picture every run), otherwise frames run on the clock as
/// set. 0 on success; 1 (logged) when no offscreen GLES context exists or the file cannot be written.
int runScreenshot(Engine& engine, const std::string& file, int frames, int width = 1280, int height = 720,
                  double stepSeconds = 0.0, const ShellReady& ready = {});

}  // namespace ob
