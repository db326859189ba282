/*
 * Plays a fixed table of menu screens from the boot scene to the quit confirmation, one tap per
 * screen that names a button. Each frame platformEvents fetches the top screen; a new one goes to
 * enter, which finds its row in the table and resets the tap state, and act then taps, waits or
 * gives up. The place in the table lives in step_ and onRoute_ between frames. Once finished_ or
 * failed_ is set, the frame hook returns at once.
 */
#include "game/autoplay/menu_bot.h"

#include "game/autoplay/screen_probe.h"

#include <cstdio>
#include <iostream>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace {

using autoplay::findInside;
using autoplay::templateOf;

// One line per event on standard output, in step with the --trace lines.
void say(const std::string& line) { std::cout << "autoplay " << line << '\n' << std::flush; }

}  // namespace

const std::vector<MenuBot::Step>& MenuBot::route() {
    static const std::vector<Step> kRoute = {
        {"Boot", nullptr},  // the splash loads the gameplay scene by itself
        {"Menu_GUI", "PlayBtn"},
        {"ModeSelection_GUI", "MissionBtn"},
        {"MissionSelection_GUI", "Level1"},
        {"Loading_GUI", nullptr},
        {"Gameplay_GUI", nullptr},  // the briefing comes 500 ms after the reload
        {"Objective_GUI", "PlayBtn"},
        {"Gameplay_GUI", "PauseBtn"},
        {"Pause_GUI", "MenuBtn"},
        {"Menu_GUI", "QuitBtn"},
        {"GameQuit_GUI", nullptr},  // the end: the bot quits here
    };
    return kRoute;
}

MenuBot::MenuBot(ob::Engine& engine, Def def)
    : engine_(engine), def_(def), previous_(ob::InputSystem::of(engine).beginScripted()) {
    engine_.addSystem(this);
}

MenuBot::~MenuBot() {
    engine_.removeSystem(this);
    ob::InputSystem::of(engine_).endScripted(previous_);
}

ob::GameObject* MenuBot::liveScreen() const { return autoplay::topScreen(engine_); }

void MenuBot::enter(ob::GameObject* screen, double now) {
    screen_ = screen;
    screenName_ = screen->name();
    enteredAt_ = now;
    lastTap_ = -1.0;
    lastWhy_.clear();
    say("screen " + screenName_);
    // The next step, or one after steps that only wait (a fast machine may skip past them).
    const std::string_view name = templateOf(screenName_);
    const std::vector<Step>& steps = route();
    // A screen that matches no row leaves step_ where it was, so a passing popup does not lose the
    // place; act gives it screenWait seconds.
    onRoute_ = false;
    // Searching only past step_ tells repeated names apart: Gameplay_GUI after Loading_GUI is row
    // 5, but after Objective_GUI it is row 7.
    for (std::size_t i = step_ + 1; i < steps.size(); ++i) {
        if (name == steps[i].screen) {
            step_ = i;
            onRoute_ = true;
            break;
        }
        // Rows with a button cannot be skipped. From row 3, Objective_GUI is found past the
        // waiting rows 4 and 5, while GameQuit_GUI straight after Pause_GUI stops at row 9.
        if (steps[i].button) break;
    }
    if (onRoute_ && step_ + 1 == steps.size()) {
        finished_ = true;
        say("done");
        engine_.requestQuit();
    }
}

bool MenuBot::tap(const char* button, std::string& why) {
    glm::vec2 centre;
    if (!autoplay::tapPoint(screen_.get(), button, centre, why)) return false;
    ob::ScriptedInput& in = ob::InputSystem::of(engine_).scripted();
    const int finger = nextFinger_++;
    in.touchDown(finger, centre);
    in.touchUp(finger);
    return true;
}

void MenuBot::stop(const std::string& why) {
    failed_ = true;
    say("stuck on " + screenName_ + ": " + why);
    engine_.requestQuit();
}

// Setting failed_ here makes a second call return 1 without printing again.
int MenuBot::exitStatus() {
    if (finished_) return 0;
    if (!failed_) {
        failed_ = true;
        say("stopped on " + screenName_ + ": the route was not finished");
    }
    return 1;
}

void MenuBot::act(double now) {
    const double onScreen = now - enteredAt_;
    if (!onRoute_) {
        if (onScreen > def_.screenWait) stop("off the route");
        return;
    }
    const Step& step = route()[step_];
    if (!step.button) {
        if (onScreen > def_.screenWait)
            stop("nothing happened for " + ob::log::concat(def_.screenWait) + " s");
        return;
    }
    if (onScreen < def_.tapDelay) return;
    // With the default timing, taps that change nothing fall at about 0.5, 1.5, 2.5 s and so on. A
    // failed attempt leaves lastTap_ alone, so it is tried again on the next frame.
    if (lastTap_ < 0.0 || now - lastTap_ >= def_.retapAfter) {
        std::string why;
        if (tap(step.button, why)) {
            lastTap_ = now;
            lastWhy_ = std::string(step.button) + " does nothing";
        } else {
            lastWhy_ = why;
        }
    }
    // Counted from entering the screen, not from the last tap, and checked after the attempt so
    // that lastWhy_ holds the latest reason.
    if (onScreen > def_.tapDelay + def_.buttonWait) stop(lastWhy_);
}

void MenuBot::platformEvents(ob::Engine& engine) {
    if (finished_ || failed_) return;
    const double now = engine.clockNow();
    if (!started_) {
        // Before any screen of the game: the first scene itself (the boot splash).
        started_ = true;
        enteredAt_ = now;
        screenName_ = engine.scenes().activeScene().name;
        if (screenName_.empty()) screenName_ = "Boot";
        onRoute_ = screenName_ == route()[0].screen;
        say("screen " + screenName_);
    }
    ob::GameObject* screen = liveScreen();
    // While no screen is up, the last one and its clock stay in force, so the waits in act still
    // run out.
    if (screen && screen != screen_.get()) enter(screen, now);
    if (!finished_) act(now);
}
