// Outbreak: command line, start-up and the main loop, for every platform's entry.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "app/services.h"
#include "app/startup.h"
#include "engine/audio/wav_export.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/platform/app_shell.h"
#include "engine/platform/package_file_reader.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_path.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "game/autoplay/menu_bot.h"
#include "game/autoplay/player_bot.h"

namespace {

std::atomic<bool> gInterrupted{false};
void onSignal(int) { gInterrupted = true; }

// Ctrl+C and SIGTERM end the game the way a quit does: the frame finishes, the loop stops, the scene and
// the preference store close normally. Step 1 of each frame, in every mode.
struct InterruptQuit : ob::EngineSystem {
    void platformEvents(ob::Engine& engine) override {
        if (gInterrupted) engine.requestQuit();
    }
};

/// Headless: frames as fast as the clock allows, or paced to ~60 per second on the real clock.
void runHeadless(ob::Engine& engine, const ob::app::Options& o) {
    const bool stepped = o.fixedDt > 0.0;
    ob::SteppedClock* clock = stepped ? &engine.useSteppedClock() : nullptr;
    const auto framePeriod = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    for (long f = 0; o.frames < 0 || f < o.frames; ++f) {
        if (gInterrupted) engine.requestQuit();
        if (engine.quitRequested()) break;
        if (clock) {
            // Stepped time is repeatable only if a scene read in the background is ready at the same frame.
            engine.scenes().finishBackgroundRead();
            clock->advance(o.fixedDt);
        }
        engine.frame();
        if (!stepped) {
            next += framePeriod;
            std::this_thread::sleep_until(next);
        }
    }
}

}  // namespace

namespace ob::app {

int runProgram(const std::vector<std::string>& args, const ProgramDef& def) {
    ob::app::Options o;
    std::string error;
    if (!ob::app::parseOptions(args, o, error)) {
        std::fprintf(stderr, "outbreak: %s\n%s", error.c_str(), ob::app::usageText());
        return 2;
    }
    if (o.help) {
        std::fputs(ob::app::usageText(), stdout);
        return 0;
    }
    ob::log::setLevel(o.logLevel);
    ob::trace::setEnabled(o.trace);
    // Data files through SDL's file interface: on a phone it reads the package's assets in place.
    ob::setFileReader(&ob::packageFileReader());
    if (o.seedSet) ob::seedGameRandom(o.seed);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    ob::app::registerAllTypes();

    if (!o.exportSounds.empty()) return ob::exportSounds(o.exportSounds) ? 0 : 1;

    auto store = ob::SqlitePrefStore::open(o.prefsPath.empty() ? ob::defaultPrefsPath() : o.prefsPath);
    ob::prefs::setStore(store.get());

    const bool offscreen = !o.screenshot.empty();
    // A window needs a display; without one the same loop runs headless, and says so.
    bool headless = o.headless;
    bool autoplay = o.autoplay;
    if (!headless && !offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        ob::log::info(
            "no display: the bot plays headless, stepped at 0.02 s (pass --screenshot FILE to render "
            "offscreen)");
        headless = true;
        autoplay = true;
        // As fast as the machine goes: the whole tour in a few minutes, the same on every run.
        if (o.fixedDt <= 0.0) o.fixedDt = 0.02;
    }

    int status = 0;
    {
        InterruptQuit interruptQuit;  // outlives the engine that holds it
        ob::Engine engine;
        engine.addSystem(&interruptQuit);
        if (o.fixedDt > 0.0 || offscreen) engine.useSteppedClock();
        ob::app::Services services(engine, o, headless);
        ob::app::Startup startup(engine, o);
        // The bot plays headless; its input goes in from the first frame, as a script's would.
        std::unique_ptr<PlayerBot> playerBot;
        const bool botPlays = headless && autoplay && !o.autoplayMenus && !offscreen;
        // In a window or offscreen the scene loads once the renderer exists, so its UI finds it.
        bool loaded = false;
        bool windowInput = false;
        auto loadScene = [&]() {
            if (!o.inputScript.empty() && !services.startInputScript(o.inputScript, o.record, error))
                return false;
            // A player at the window: what his devices gave the game.
            if (windowInput && o.inputScript.empty() && !o.record.empty() &&
                !services.recordWindowInput(o.record, error))
                return false;
            if (botPlays) {
                PlayerBot::Def bot;
                if (o.seedSet) bot.seed = o.seed;
                bot.soakSeconds = o.soakSeconds;
                playerBot = std::make_unique<PlayerBot>(engine, bot);
                if (!o.record.empty() && !playerBot->recordTo(o.record, error)) return false;
            }
            return loaded = startup.loadFirstScene(error);
        };
        auto attach = [&](bool sdlInput) {
            return [&, sdlInput](ob::AppShell& shell) {
                services.attachShell(shell, sdlInput);
                windowInput = sdlInput;
                if (def.shellReady) def.shellReady(shell);
                if (!loadScene()) engine.requestQuit();
            };
        };
        if (offscreen) {
            int frames = o.frames > 0 ? int(o.frames) : 1;
            double step = o.fixedDt > 0.0 ? o.fixedDt : 1.0 / 60.0;
            status = ob::runScreenshot(engine, o.screenshot, frames, o.width, o.height, step, attach(false));
        } else if (!headless) {
            ob::WindowDef window;
            window.width = o.width;
            window.height = o.height;
            window.fullscreen = def.fullscreen;
            status = ob::runWindowed(engine, window, o.frames, attach(true), o.fixedDt);
            if (status != 0) ob::log::error("no window could be opened; try --headless");
        } else if (loadScene()) {
            std::unique_ptr<MenuBot> bot;
            if (autoplay && o.autoplayMenus) bot = std::make_unique<MenuBot>(engine);
            runHeadless(engine, o);
            if (bot) status = bot->exitStatus();
            if (playerBot) status = playerBot->exitStatus();
        }
        if (!loaded && !error.empty()) {
            std::fprintf(stderr, "outbreak: %s\n", error.c_str());
            status = 1;
        }
        playerBot.reset();  // before the engine
    }
    ob::prefs::setStore(nullptr);
    ob::trace::setEnabled(false);
    return status;
}

}  // namespace ob::app
