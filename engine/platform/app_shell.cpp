#include "engine/platform/app_shell.h"

#include <algorithm>

#include "engine/core/log.h"

namespace ob {

bool AppShell::open(Engine& engine, const WindowDef& def) {
    close();
    window_ = Window::create(def);
    if (!window_) return false;
    renderer_ = RenderSystem::createGl(window_.get());
    if (!renderer_) {
        window_.reset();
        return false;
    }
    platform_ = std::make_unique<PlatformSystem>(window_.get(), renderer_.get());
    engine_ = &engine;
    engine.addSystem(platform_.get());
    engine.addSystem(renderer_.get());
    return true;
}

void AppShell::close() {
    if (engine_) {
        engine_->removeSystem(renderer_.get());
        engine_->removeSystem(platform_.get());
        engine_ = nullptr;
    }
    platform_.reset();
    renderer_.reset();
    window_.reset();
}

int runWindowed(Engine& engine, const WindowDef& def, long maxFrames, const ShellReady& ready,
                double stepSeconds) {
    AppShell shell;
    if (!shell.open(engine, def)) return 1;
    if (ready) ready(shell);
    for (long n = 0; !engine.quitRequested() && (maxFrames < 0 || n < maxFrames); ++n) {
        if (stepSeconds > 0.0) {
            // Repeatable only if a scene read in the background is ready at the same frame.
            engine.scenes().finishBackgroundRead();
            engine.stepFrames(1, stepSeconds);
        } else {
            engine.frame();
        }
    }
    shell.close();
    return 0;
}

int runScreenshot(Engine& engine, const std::string& file, int frames, int width, int height,
                  double stepSeconds, const ShellReady& ready) {
    WindowDef def;
    def.offscreen = true;
    def.width = width;
    def.height = height;
    def.vsync = false;
    AppShell shell;
    if (!shell.open(engine, def)) {
        log::error("screenshot: no offscreen GLES 3 context");
        return 1;
    }
    if (ready) ready(shell);
    auto step = [&] {
        if (stepSeconds > 0.0) {
            // Repeatable only if a scene read in the background is ready at the same frame.
            engine.scenes().finishBackgroundRead();
            engine.stepFrames(1, stepSeconds);
        } else {
            engine.frame();
        }
    };
    frames = std::max(1, frames);
    for (int n = 1; n < frames && !engine.quitRequested(); ++n) step();
    // The last frame is drawn even when the game asked to quit early, so there is always a picture.
    bool written = false;
    shell.renderer().requestCapture([&](const Image& image) { written = writePng(file, image); });
    step();
    shell.close();
    if (written) log::info("screenshot written: ", file);
    return written ? 0 : 1;
}

}  // namespace ob
