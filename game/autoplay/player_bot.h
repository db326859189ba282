#pragma once
// --autoplay: plays the game as a player would, through the input layer only: it taps the screens'
// buttons, moves with the Horizontal/Vertical axes, looks with Mouse X/Y, fires with the mouse button,
// aims, reloads, switches weapons and taps the health kits. It plays every mission level from 1 to the
// table's end, then survival to its last wave, and prints one line per level or wave:
//   autoplay level <n> won|lost in <s> s, kills <k>, head shots <h>, shots <n>, damage taken <d>
//   autoplay wave <n> survived|lost in <s> s, kills <k>, head shots <h>, shots <n>, damage taken <d>
// Its input goes through an input script player, so --record writes it as a script that replays the run.
// It reads the game as a player sees it: where the zombies are, the map's walkable paths, the HUD counts.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "game/autoplay/play_tally.h"

namespace ob {
class GameObject;
class InputScriptPlayer;
struct ScriptAction;
}  // namespace ob
class ZedraZombieStateManager;

class PlayerBot final : public ob::EngineSystem {
public:
    struct Def {
        uint64_t seed = 1;      ///< the bot's own generator (aim error, reaction): never the game's
        int lastWave = 5;       ///< survival is played until this wave is survived
        int triesPerLevel = 3;  ///< a lost level or wave is tried again this many times in all
        /// > 0: the soak: the whole tour again and again (with pauses, restarts and settings changes)
        /// until this many seconds of game clock have passed, then quit at the next menu.
        double soakSeconds = 0.0;
        double reaction = 0.25;    ///< seconds from seeing a zombie to the first turn toward it (× 0.8..1.8)
        double turnSpeed = 320.0;  ///< degrees per second, at most
        float aimError = 0.35f;    ///< metres off the head when a target is first seen; it settles
    };

    /// Joins the engine's frame ahead of its own input script player (made here, so the bot's actions of
    /// a frame are played in that frame). Destroy it before the engine.
    PlayerBot(ob::Engine& engine, Def def);
    ~PlayerBot() override;
    PlayerBot(const PlayerBot&) = delete;

    /// --record FILE.
    bool recordTo(const std::string& path, std::string& error);
    /// 0 when every level was won and the last wave survived and the bot quit from the menu.
    int exitStatus();

    void platformEvents(ob::Engine& engine) override;

private:
    enum class Phase { Missions, Survival, Leaving, Done };

    void onScreen(ob::GameObject* screen, double now);
    void act(double now);
    /// A tap on the top screen's button; false (and the reason kept) when it is missing or covered.
    bool tap(const char* button);
    void play(ob::ScriptAction a);
    void say(const std::string& line);
    void stuck(const std::string& why);

    // --- in a level ---
    void fight(double now, float dt);
    void startRound(double now);
    void endRound(bool won, double now);
    void sense(double now);
    bool visible(const glm::vec3& eye, ZedraZombieStateManager& z, const glm::vec3& point);
    void steer(float dt, const glm::vec3& lookAt, bool pitchToo);
    void move(float forward, float strafe);
    void releaseControls();
    /// The kits the HUD shows; 0 when it shows none.
    int kitsShown() const;
    /// A named button held for `hold` seconds, as a key press of the player's.
    void press(const char* button, double hold);
    void setAxis(const char* name, float value, float& sent);

    ob::Engine& engine_;
    Def def_;
    std::unique_ptr<ob::InputScriptPlayer> input_;
    std::mt19937_64 rng_;
    PlayTally tally_;

    Phase phase_ = Phase::Missions;
    int level_ = 1;  // the mission level being played
    int wave_ = 0;   // the survival wave being fought; 0 before the first
    int tries_ = 0;
    bool allWon_ = true;
    bool finished_ = false;
    bool failed_ = false;
    int tours_ = 0;  // soak: whole tours done

    ob::Ref<ob::GameObject> screen_;
    std::string screenName_;
    double enteredAt_ = 0.0;
    double lastTap_ = -1.0;
    double noScreenSince_ = -1.0;
    std::string lastWhy_;

    bool inRound_ = false;
    bool abandon_ = false;
    bool fightTapped_ = false;  // survival: the wave banner's FIGHT! was tapped  // a round given up: leave
                                // it through the pause screen
    double roundStart_ = 0.0;
    double lastProgress_ = 0.0;  // the last shot or kill of the round
    int shotsSeen_ = 0, killsSeen_ = 0;
    double nextPause_ = 0.0;  // soak: when the next pause comes
    int pauses_ = 0;
    bool settingsSeen_ = false;  // this pause went to the settings already

    // sensing, refreshed every sensePeriod
    std::vector<ob::Ref<ZedraZombieStateManager>> zombies_;  // Refs: a reload may destroy them between looks
    ob::Ref<ZedraZombieStateManager> target_;
    bool targetSeen_ = false;
    double nextSense_ = 0.0;
    double seenAt_ = 0.0;
    double reactAfter_ = 0.0;  // this target's reaction time
    double aimSince_ = 0.0;    // when aimOffset_ was last thrown off (first look, or a shot's kick)
    glm::vec3 aimOffset_{0.0f};
    std::vector<glm::vec3> route_;
    std::size_t routeAt_ = 0;
    double nextRoute_ = 0.0;
    double nextFlank_ = 0.0;
    glm::vec3 lastPos_{0.0f};
    double lastMoveCheck_ = 0.0;
    double unstickUntil_ = 0.0;
    float unstickSide_ = 1.0f;

    // controls
    float sentLookX_ = 0.0f, sentLookY_ = 0.0f, sentForward_ = 0.0f, sentStrafe_ = 0.0f;
    double nextShot_ = 0.0;
    double nextReload_ = 0.0;
    double nextKit_ = 0.0;
    double nextSwitch_ = 0.0;
};
