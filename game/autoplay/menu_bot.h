#pragma once
// --autoplay=menus: walks the menus like a player would, into level 1 and back out, and prints each screen it
// reaches as "autoplay screen <instance name>". Buttons are tapped at their centre through the scripted
// input and the UI's pointer routing, so a covered or missing button shows up as it would for a player.
// Route: boot, menu, mode selection (missions), mission selection, level 1, loading, HUD, briefing,
// HUD, pause, menu, quit confirmation; then it asks the engine to quit.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"

namespace ob {
class GameObject;
}

class MenuBot final : public ob::EngineSystem {
public:
    /// Timing of the walk, real seconds (the frame clock, so --fixed-dt and real time both work).
    struct Def {
        double tapDelay = 0.5;     ///< a new screen is left alone this long before its button is tapped
        double retapAfter = 1.0;   ///< a tap that changed nothing is tried again after this
        double buttonWait = 5.0;   ///< give up when the button is missing, covered or dead this long
        double screenWait = 30.0;  ///< give up when a screen with nothing to tap stays this long
    };

    /// Joins the engine's frame and makes the scripted input the active source (the previous one comes
    /// back when the bot goes). Destroy it before the engine.
    MenuBot(ob::Engine& engine, Def def);
    explicit MenuBot(ob::Engine& engine) : MenuBot(engine, Def{}) {}
    ~MenuBot() override;
    MenuBot(const MenuBot&) = delete;

    /// The whole route was walked and quit was asked for.
    bool finished() const { return finished_; }
    /// It got stuck (and said where on standard output) and asked for quit.
    bool failed() const { return failed_; }
    /// The screen it saw last, as printed ("Boot" before any screen of the game).
    const std::string& screenName() const { return screenName_; }
    /// For the program's exit: 0 when the route was walked, else 1. A run that ended before the end of
    /// the route without getting stuck (frames ran out, interrupted) says so on standard output first.
    int exitStatus();

    void platformEvents(ob::Engine& engine) override;

private:
    struct Step {
        const char* screen;  ///< template name of the screen instance
        const char* button;  ///< object tapped there; nullptr: wait for the game to move on
    };
    static const std::vector<Step>& route();

    ob::GameObject* liveScreen() const;
    void enter(ob::GameObject* screen, double now);
    void act(double now);
    /// Taps the button at its centre when it is the widget a pointer there would reach.
    bool tap(const char* button, std::string& why);
    void stop(const std::string& why);

    ob::Engine& engine_;
    Def def_;
    ob::Input* previous_ = nullptr;
    ob::Ref<ob::GameObject> screen_;
    std::string screenName_;
    std::size_t step_ = 0;  // the last step of route() reached
    bool onRoute_ = false;  // the screen now up is route()[step_]
    bool started_ = false;
    double enteredAt_ = 0.0;
    double lastTap_ = -1.0;  // < 0: not tapped on this screen yet
    std::string lastWhy_;
    int nextFinger_ = 200;  // clear of the ids of real fingers and of the input script's
    bool finished_ = false;
    bool failed_ = false;
};
