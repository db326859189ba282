// Outbreak: command line, start-up and the main loop.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/startup.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_path.h"
#include "engine/prefs/sqlite_pref_store.h"

namespace {

std::atomic<bool> gInterrupted{false};
void onSignal(int) { gInterrupted = true; }

/// Headless: frames as fast as the clock allows, or paced to ~60 per second on the real clock.
void runHeadless(ob::Engine& engine, const ob::app::Options& o) {
    const bool stepped = o.fixedDt > 0.0;
    ob::SteppedClock* clock = stepped ? &engine.useSteppedClock() : nullptr;
    const auto framePeriod = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    for (long f = 0; o.frames < 0 || f < o.frames; ++f) {
        if (gInterrupted) engine.requestQuit();
        if (engine.quitRequested()) break;
        if (clock) clock->advance(o.fixedDt);
        engine.frame();
        if (!stepped) {
            next += framePeriod;
            std::this_thread::sleep_until(next);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    ob::app::Options o;
    std::string error;
    if (!ob::app::parseOptions(std::vector<std::string>(argv + 1, argv + argc), o, error)) {
        std::fprintf(stderr, "outbreak: %s\n%s", error.c_str(), ob::app::usageText());
        return 2;
    }
    if (o.help) {
        std::fputs(ob::app::usageText(), stdout);
        return 0;
    }
    ob::log::setLevel(o.logLevel);
    ob::trace::setEnabled(o.trace);
    if (o.seedSet) ob::seedGameRandom(o.seed);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    ob::app::registerAllTypes();

    auto store = ob::SqlitePrefStore::open(o.prefsPath.empty() ? ob::defaultPrefsPath() : o.prefsPath);
    ob::prefs::setStore(store.get());

    int status = 0;
    {
        ob::Engine engine;
        ob::app::Startup startup(engine, o);
        if (!startup.loadFirstScene(error)) {
            std::fprintf(stderr, "outbreak: %s\n", error.c_str());
            status = 1;
        } else {
            if (!o.headless)
                ob::log::info("no window yet: running the headless loop on \"", engine.scenes().activeScene().name, "\"");
            runHeadless(engine, o);
        }
    }
    ob::prefs::setStore(nullptr);
    ob::trace::setEnabled(false);
    return status;
}
