#include "game/autoplay/player_bot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"
#include "engine/input/input_script.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/text.h"
#include "game/autoplay/screen_probe.h"
#include "game/level/level_control.h"
#include "game/player/camera_controller.h"
#include "game/player/vantor_fps_controller.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace {

using Kind = ob::ScriptAction::Kind;

constexpr double kTapDelay = 0.5;     // a new screen is left alone this long before its button is tapped
constexpr double kRetapAfter = 1.0;   // a tap that changed nothing is tried again after this
constexpr double kButtonWait = 8.0;   // give up when a button stays missing or covered this long
constexpr double kScreenWait = 60.0;  // ... or a screen with nothing to tap stays up this long
constexpr double kRoundWait = 300.0;  // a level or wave not over after this long is lost
// ... and so is one where it has neither fired nor killed for this long: stuck, as a player would say,
// on a zombie it cannot reach or see (behind a barricade) or a wave that is not let out; he restarts.
constexpr double kNoProgressWait = 60.0;
constexpr double kSensePeriod = 0.2;  // how often the bot looks around (periodic, like the zombies' sight)
constexpr float kSightRange = 40.0f;
// A player sees what is on the screen: about the camera's half width each side of the view.
constexpr float kViewHalfAngle = 48.0f;
constexpr float kHearRange = 4.0f;    // ... and hears a zombie this close behind him, wherever he looks
constexpr float kBitingReach = 2.2f;  // a zombie this close is attacking
constexpr float kKeepAway = 1.2f;     // closer than this (a zombie at his face) it steps back while shooting
constexpr float kCloseIn = 14.0f;     // farther than this it walks toward a zombie it sees
// Below this a kit (50) brings it back near full without much of it wasted.
constexpr int kLowHealth = 60;

float wrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d - 180.0f;
}

// The view's yaw and pitch in degrees for a direction (yaw from +Z toward +X, pitch up positive).
float yawOf(const glm::vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }
float pitchOf(const glm::vec3& d) {
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    return glm::degrees(std::atan2(d.y, flat));
}

glm::vec3 headOf(ZedraZombieStateManager& z) {
    if (ob::Transform* head = z.headBone()) return head->position();
    return z.transform().position() + glm::vec3(0.0f, 1.6f, 0.0f);
}

glm::vec3 chestOf(ZedraZombieStateManager& z) {
    return z.transform().position() + glm::vec3(0.0f, 1.1f, 0.0f);
}

bool alive(ZedraZombieStateManager* z) {
    return z && z->isActiveAndEnabled() && !z->dying() && !z->gameObject().destroyPending();
}

}  // namespace

PlayerBot::PlayerBot(ob::Engine& engine, Def def) : engine_(engine), def_(def), rng_(def.seed) {
    engine_.addSystem(this);
    // After the bot in the frame's systems: what the bot decides in a frame is played in that frame.
    input_ = std::make_unique<ob::InputScriptPlayer>(engine_, ob::InputScript{"autoplay", {}});
    ob::trace::setListener([this](std::string_view what) { tally_.read(what); });
}

PlayerBot::~PlayerBot() {
    ob::trace::setListener({});
    input_.reset();
    engine_.removeSystem(this);
}

bool PlayerBot::recordTo(const std::string& path, std::string& error) {
    return input_->recordTo(path, error);
}

void PlayerBot::say(const std::string& line) { std::cout << "autoplay " << line << '\n' << std::flush; }

void PlayerBot::stuck(const std::string& why) {
    failed_ = true;
    say("stuck on " + screenName_ + ": " + why);
    ob::ScriptAction quit;
    quit.kind = Kind::Quit;
    play(quit);
}

int PlayerBot::exitStatus() {
    // The soak asks only that the game held up: the bot went round and quit from the menu.
    if (finished_ && !failed_) return allWon_ || def_.soakSeconds > 0.0 ? 0 : 1;
    if (!failed_) say("stopped on " + screenName_ + ": the run was not finished");
    return 1;
}

void PlayerBot::play(ob::ScriptAction a) { input_->queue(std::move(a)); }

bool PlayerBot::tap(const char* button) {
    glm::vec2 centre;
    if (!autoplay::tapPoint(screen_.get(), button, centre, lastWhy_)) return false;
    // A tap action finds its widget by name: it must be this screen's.
    if (engine_.find(button) != autoplay::findInside(*screen_, button)) {
        lastWhy_ = std::string("another ") + button + " comes first";
        return false;
    }
    ob::ScriptAction a;
    a.kind = Kind::Tap;
    a.name = button;
    play(a);
    return true;
}

void PlayerBot::press(const char* button, double hold) {
    ob::ScriptAction a;
    a.kind = Kind::Button;
    a.name = button;
    a.hold = hold;
    play(a);
}

void PlayerBot::setAxis(const char* name, float value, float& sent) {
    if (value == sent) return;
    sent = value;
    ob::ScriptAction a;
    a.kind = Kind::Axis;
    a.name = name;
    a.value = value;
    a.hold = -1.0;
    play(a);
}

void PlayerBot::move(float forward, float strafe) {
    setAxis("Vertical", std::clamp(forward, -1.0f, 1.0f), sentForward_);
    setAxis("Horizontal", std::clamp(strafe, -1.0f, 1.0f), sentStrafe_);
}

void PlayerBot::releaseControls() {
    move(0.0f, 0.0f);
    setAxis("Mouse X", 0.0f, sentLookX_);
    setAxis("Mouse Y", 0.0f, sentLookY_);
}

// --- screens ---

void PlayerBot::onScreen(ob::GameObject* screen, double now) {
    screen_ = screen;
    screenName_ = screen->name();
    enteredAt_ = now;
    lastTap_ = -1.0;
    lastWhy_.clear();
    const std::string_view name = autoplay::templateOf(screenName_);
    if (inRound_ && name != "Gameplay_GUI" && name != "Pause_GUI" && name != "Settings_GUI")
        releaseControls();
    if (name == "Complete_GUI" && inRound_) endRound(true, now);
    if (name == "GameOver_GUI" && inRound_) endRound(false, now);
    // After the table's last level the game says every mission is cleared, in place of the banner.
    if (name == "InfoMessage_GUI" && inRound_) endRound(true, now);
    // Survival: the banner of the next wave closes the one fought.
    if (name == "SurvivalWaveNum_GUI" && inRound_) {
        // A banner with the same wave is the reload into it (after a mid-level advance), not its end.
        if (LevelControl::currentSurvivalWaveNum > wave_)
            endRound(true, now);
        else
            inRound_ = false;
    }
}

int PlayerBot::kitsShown() const {
    ob::GameObject* label = screen_ ? autoplay::findInside(*screen_, "HealthKitsTxt") : nullptr;
    const auto* text = label ? label->getComponent<ob::ui::Text>() : nullptr;
    if (!text) return 0;
    int kits = 0;
    std::from_chars(text->text.data(), text->text.data() + text->text.size(), kits);
    return kits;
}

void PlayerBot::startRound(double now) {
    inRound_ = true;
    fightTapped_ = false;
    roundStart_ = lastProgress_ = now;
    tally_.restart();
    shotsSeen_ = killsSeen_ = 0;
    target_ = {};
    route_.clear();
    nextSense_ = nextRoute_ = now;
    lastMoveCheck_ = now;
    nextPause_ = now + 20.0 + double(rng_() % 20);
}

void PlayerBot::endRound(bool won, double now) {
    inRound_ = false;
    releaseControls();
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.1f", now - roundStart_);
    const bool survival = phase_ == Phase::Survival || phase_ == Phase::Leaving;
    const std::string what = survival ? "wave " + std::to_string(wave_) + (won ? " survived" : " lost")
                                      : "level " + std::to_string(level_) + (won ? " won" : " lost");
    say(what + " in " + secs + " s, " + tally_.figures());
    if (won) {
        tries_ = 0;
        if (survival) {
            if (wave_ >= def_.lastWave) phase_ = Phase::Leaving;
        } else {
            ++level_;
        }
        return;
    }
    if (++tries_ >= def_.triesPerLevel) {
        allWon_ = false;
        tries_ = 0;
        // A level or wave lost for good is left; survival ends there, and in the missions
        // the levels after a lost one stay locked, so survival comes next.
        phase_ = survival ? Phase::Leaving : Phase::Survival;
    }
}

void PlayerBot::act(double now) {
    if (!screen_) return;
    const std::string_view name = autoplay::templateOf(screenName_);
    const double onScreen = now - enteredAt_;
    const char* button = nullptr;  // what to tap here; nullptr: wait or play
    const bool soak = def_.soakSeconds > 0.0;
    // The soak's time is up: back to the menu from wherever the bot is, and quit.
    if (soak && now >= def_.soakSeconds && phase_ != Phase::Done && phase_ != Phase::Leaving) {
        phase_ = Phase::Leaving;
        if (inRound_) {
            inRound_ = false;
            releaseControls();
        }
    }

    if (name == "Menu_GUI") {
        if (phase_ == Phase::Leaving) phase_ = Phase::Done;
        if (phase_ == Phase::Done && soak && now < def_.soakSeconds) {
            // Another tour, from the first level.
            ++tours_;
            phase_ = Phase::Missions;
            level_ = 1;
            wave_ = 0;
        }
        button = phase_ == Phase::Done ? "QuitBtn" : "PlayBtn";
    } else if (name == "ModeSelection_GUI") {
        button = phase_ == Phase::Missions   ? "MissionBtn"
                 : phase_ == Phase::Survival ? "SurvivalBtn"
                                             : "BackBtn";
    } else if (name == "MissionSelection_GUI") {
        static thread_local std::string levelButton;
        levelButton = "Level" + std::to_string(level_);
        if (phase_ == Phase::Missions && autoplay::findInside(*screen_, levelButton)) {
            button = levelButton.c_str();
        } else {
            // Past the table's last level (or a level that is not there): survival next.
            if (phase_ == Phase::Missions) phase_ = Phase::Survival;
            button = "BackBtn";
        }
    } else if (name == "InfoMessage_GUI") {
        // Every mission cleared: on to survival.
        if (phase_ == Phase::Missions) phase_ = Phase::Survival;
        button = "OkBtn";
    } else if (name == "Objective_GUI") {
        button = "PlayBtn";
    } else if (name == "SurvivalWaveNum_GUI") {
        button = "PlayBtn";
    } else if (name == "Complete_GUI") {
        LevelControl* lc = LevelControl::LevelControlInstance();
        const int levels = lc ? int(lc->playerMissionInfo.size()) : 0;
        if (phase_ == Phase::Missions && level_ <= levels) {
            button = "NextBtn";
        } else {
            if (phase_ == Phase::Missions) phase_ = Phase::Survival;
            button = "MenuBtn";
        }
    } else if (name == "GameOver_GUI") {
        const bool again = (phase_ == Phase::Missions || phase_ == Phase::Survival) && tries_ > 0;
        button = again ? "RetryBtn" : "MenuBtn";
        if (!again && phase_ == Phase::Survival) phase_ = Phase::Leaving;
    } else if (name == "Pause_GUI") {
        if (abandon_) {
            // Another try, or on to what comes next.
            button = tries_ > 0 ? "RestartBtn" : "MenuBtn";
            if (onScreen >= kTapDelay && tap(button)) {
                abandon_ = false;
                lastTap_ = now;
            }
            return;
        } else if (phase_ == Phase::Leaving || phase_ == Phase::Done) {
            button = "MenuBtn";
        } else if (soak && pauses_ % 5 == 4) {
            button = "RestartBtn";
        } else if (soak && pauses_ % 5 == 2 && !settingsSeen_) {
            button = "SettingsBtn";
        } else {
            button = "ResumeBtn";
        }
    } else if (name == "Settings_GUI") {
        settingsSeen_ = true;
        static const char* const kGraphics[] = {"ToggleLow", "ToggleMedium", "ToggleHigh"};
        button = lastTap_ < 0.0 ? kGraphics[pauses_ % 3] : "CloseBtn";
        if (lastTap_ >= 0.0 && now - lastTap_ < kRetapAfter) return;
        if (lastTap_ >= 0.0 && tap(button)) {
            lastTap_ = now;
            return;
        }
    } else if (name == "GameQuit_GUI") {
        if (!finished_) {
            finished_ = true;
            say("done");
            ob::ScriptAction quit;
            quit.kind = Kind::Quit;
            play(quit);
        }
        return;
    } else if (name == "Gameplay_GUI") {
        if (phase_ == Phase::Leaving || phase_ == Phase::Done || abandon_) {
            button = "PauseBtn";
        } else {
            // Not before the briefing has gone (it stops the clock).
            // In survival, a wave starts with its banner's FIGHT!.
            const bool survival = phase_ == Phase::Survival;
            if (!inRound_ && LevelControl::isInGamePlayState && !LevelControl::isMissionCompOrFailed &&
                engine_.time().timeScale() > 0.0f && onScreen > 0.1 && (!survival || fightTapped_))
                startRound(now);
            if (inRound_) {
                if (tally_.shots != shotsSeen_ || tally_.kills != killsSeen_) {
                    shotsSeen_ = tally_.shots;
                    killsSeen_ = tally_.kills;
                    lastProgress_ = now;
                }
                if (now - roundStart_ > kRoundWait || now - lastProgress_ > kNoProgressWait) {
                    // Too long: given up, through the pause screen.
                    endRound(false, now);
                    abandon_ = true;
                    enteredAt_ = now;
                    return;
                } else if (soak && now >= nextPause_) {
                    ++pauses_;
                    settingsSeen_ = false;
                    nextPause_ = now + 20.0 + double(rng_() % 40);
                    releaseControls();
                    tap("PauseBtn");
                    return;
                } else {
                    fight(now, float(engine_.time().unscaledDeltaTime));
                    return;
                }
            }
        }
        if (!button) {
            if (onScreen > kScreenWait) stuck("no level started");
            return;
        }
    }

    if (!button) {
        // Loading, banners and the boot splash move on by themselves.
        if (onScreen > kScreenWait) stuck("nothing happened for 60 s");
        return;
    }
    if (onScreen < kTapDelay) return;
    if (lastTap_ < 0.0 || now - lastTap_ >= kRetapAfter) {
        if (tap(button)) {
            lastTap_ = now;
            // The soak's restart from the pause: the level starts over, and so do its figures.
            if (name == "Pause_GUI" && std::string_view(button) == "RestartBtn") inRound_ = false;
            // FIGHT!: the wave on the banner is the one fought next.
            if (name == "SurvivalWaveNum_GUI") {
                fightTapped_ = true;
                wave_ = LevelControl::currentSurvivalWaveNum;
            }
        }
    }
    if (onScreen > kTapDelay + kButtonWait && lastTap_ < 0.0) stuck(lastWhy_);
    if (onScreen > kScreenWait) stuck(std::string(button) + " does nothing");
}

void PlayerBot::platformEvents(ob::Engine& engine) {
    if (failed_) return;
    const double now = input_->now();
    ob::GameObject* screen = autoplay::topScreen(engine);
    if (screen && screen != screen_.get()) onScreen(screen, now);
    if (!screen) {
        // The boot splash, or a scene being swapped.
        if (screenName_.empty()) screenName_ = "Boot";
        if (noScreenSince_ < 0.0) noScreenSince_ = now;
        if (now - noScreenSince_ > kScreenWait) stuck("no screen came up");
        return;
    }
    noScreenSince_ = -1.0;
    act(now);
}

// --- in a level ---

bool PlayerBot::visible(const glm::vec3& eye, ZedraZombieStateManager& z, const glm::vec3& point) {
    const glm::vec3 to = point - eye;
    const float dist = glm::length(to);
    if (dist < 0.01f) return true;
    ob::RaycastHit hit;
    if (!ob::PhysicsWorld::of(engine_).raycast(eye, to / dist, &hit, dist, ob::kAllLayers,
                                               ob::QueryTriggers::Ignore))
        return true;
    if (hit.distance >= dist - 0.4f) return true;
    // The first thing the ray meets is part of the zombie.
    for (ob::Transform* t = hit.transform(); t; t = t->parent())
        if (&t->gameObject() == &z.gameObject()) return true;
    return false;
}

void PlayerBot::sense(double now) {
    nextSense_ = now + kSensePeriod;
    VantorFPSController* pc = VantorFPSController::Instance.get();
    CameraController* cam = pc ? pc->camController.get() : nullptr;
    if (!cam) return;
    const glm::vec3 eye = cam->transform().position();
    const glm::vec3 view = cam->transform().forward();
    const float viewYaw = yawOf(view);
    zombies_.clear();
    for (ZedraZombieStateManager* z : engine_.findObjectsOfType<ZedraZombieStateManager>())
        zombies_.emplace_back(z);
    ZedraZombieStateManager* best = nullptr;
    float bestDist = kSightRange;
    for (const ob::Ref<ZedraZombieStateManager>& ref : zombies_) {
        ZedraZombieStateManager* z = ref.get();
        if (!alive(z)) continue;
        const glm::vec3 to = z->transform().position() - eye;
        const float d = glm::length(to);
        const bool onScreen = std::abs(wrapDegrees(yawOf(to) - viewYaw)) <= kViewHalfAngle;
        if (d < bestDist && (onScreen || d < kHearRange) &&
            (visible(eye, *z, headOf(*z)) || visible(eye, *z, chestOf(*z)))) {
            best = z;
            bestDist = d;
        }
    }
    // A player keeps on the zombie he is shooting while it stands in sight; one at his side only takes
    // his eye once it is in biting reach.
    ZedraZombieStateManager* current = alive(target_.get()) ? target_.get() : nullptr;
    if (best && current && best != current && bestDist > kBitingReach) {
        const float d = glm::length(current->transform().position() - eye);
        if (d < kSightRange &&
            (visible(eye, *current, headOf(*current)) || visible(eye, *current, chestOf(*current))))
            best = current;
    }
    if (best && best != target_.get()) {
        // A new target: a moment to react, and the first aim is off by a human error that settles.
        target_ = best;
        seenAt_ = aimSince_ = now;
        // Some looks take longer than others.
        reactAfter_ = def_.reaction * std::uniform_real_distribution<double>(0.8, 1.8)(rng_);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        aimOffset_ = glm::vec3(u(rng_), u(rng_) * 0.6f, u(rng_)) * def_.aimError;
    }
    targetSeen_ = best != nullptr;
    if (!best && target_ && !alive(target_.get())) target_ = {};
}

void PlayerBot::steer(float dt, const glm::vec3& lookAt, bool pitchToo) {
    VantorFPSController* pc = VantorFPSController::Instance.get();
    CameraController* cam = pc ? pc->camController.get() : nullptr;
    if (!cam || cam->lookSensitivity <= 0.0f) return;
    const float sens = cam->lookSensitivity;
    const glm::vec3 eye = cam->transform().position();
    const glm::vec3 d = lookAt - eye;
    // Where the view settles with what is already asked for (the smoothing lags; last frame's axis value
    // is applied once more this frame).
    const float yawNow = cam->yRot + sentLookX_ * sens + cam->StartingAngle;
    const float pitchNow = -(cam->xRot - sentLookY_ * sens);
    const float maxStep = float(def_.turnSpeed) * std::max(dt, 1e-3f);
    const float dyaw = std::clamp(wrapDegrees(yawOf(d) - yawNow), -maxStep, maxStep);
    const float dpitch = pitchToo ? std::clamp(pitchOf(d) - pitchNow, -maxStep, maxStep) : -pitchNow * 0.2f;
    setAxis("Mouse X", std::abs(dyaw) < 0.05f ? 0.0f : dyaw / sens, sentLookX_);
    setAxis("Mouse Y", std::abs(dpitch) < 0.05f ? 0.0f : dpitch / sens, sentLookY_);
}

void PlayerBot::fight(double now, float dt) {
    VantorFPSController* pc = VantorFPSController::Instance.get();
    CameraController* cam = pc ? pc->camController.get() : nullptr;
    if (!pc || !cam || LevelControl::GameStatusPause || LevelControl::isMissionCompOrFailed ||
        tally_.playerDead) {
        releaseControls();
        return;
    }
    if (now >= nextSense_) sense(now);
    const glm::vec3 feet = pc->transform().position();
    const glm::vec3 eye = cam->transform().position();

    // A kit when low, while the HUD shows one left; a second look only once the first has had its effect.
    if (tally_.health >= 0 && tally_.health < kLowHealth && kitsShown() > 0 && now >= nextKit_) {
        nextKit_ = now + 2.0;
        tap("HealthKits");
    }
    // Out of rounds altogether: the next weapon.
    if (tally_.clip == 0 && tally_.reserve == 0 && now >= nextSwitch_) {
        nextSwitch_ = now + 1.5;
        press("NextWeapon", 0.1);
    }
    const bool reloading = now < nextReload_;
    if (tally_.clip == 0 && tally_.reserve != 0 && !reloading) {
        nextReload_ = now + 2.5;
        press("Reload", 0.1);
    }

    ZedraZombieStateManager* target = alive(target_.get()) ? target_.get() : nullptr;
    if (target && targetSeen_) {
        const bool headInSight = visible(eye, *target, headOf(*target));
        const glm::vec3 head = headInSight ? headOf(*target) : chestOf(*target);
        const float dist = glm::length(head - eye);
        // The error settles over about half a second, to a small tremor.
        const float settle = float(std::exp(-(now - aimSince_) / 0.45));
        const glm::vec3 aim = head + aimOffset_ * std::max(settle, 0.15f);
        if (now - seenAt_ >= reactAfter_)
            steer(dt, aim, true);
        else
            releaseControls();
        // Backs away while reloading ("behind cover": out of reach) or when it is close; closes in from far.
        float forward = 0.0f;
        if (reloading || dist < kKeepAway)
            forward = -1.0f;
        else if (dist > kCloseIn)
            forward = 0.6f;
        move(forward, 0.0f);
        // Fires when the crosshair is where it believes the head is: the error still in the aim makes
        // the misses a player makes.
        const glm::vec3 view = cam->transform().forward();
        const glm::vec3 toAim = glm::normalize(aim - eye);
        const float off = glm::degrees(std::acos(std::clamp(glm::dot(view, toAim), -1.0f, 1.0f)));
        const float allowed = glm::degrees(std::atan2(0.15f, std::max(dist, 0.5f)));
        if (!reloading && tally_.clip != 0 && off < allowed && now >= nextShot_ &&
            now - seenAt_ >= reactAfter_) {
            nextShot_ = now + 0.18;
            press("Fire", 0.06);
            // The kick throws the aim off again, by less than a first look.
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            aimOffset_ = glm::vec3(u(rng_), u(rng_) * 0.6f, u(rng_)) * (def_.aimError * 0.7f);
            aimSince_ = now;
        }
        return;
    }

    // Nobody in sight: walk the navmesh toward the nearest zombie left.
    ZedraZombieStateManager* nearest = nullptr;
    float nearestDist = 1e9f;
    for (const ob::Ref<ZedraZombieStateManager>& ref : zombies_) {
        ZedraZombieStateManager* z = ref.get();
        if (!alive(z)) continue;
        const float d = glm::length(z->transform().position() - feet);
        if (d < nearestDist) {
            nearest = z;
            nearestDist = d;
        }
    }
    if (!nearest) {
        // A wave not out yet: stand and look about.
        move(0.0f, 0.0f);
        setAxis("Mouse X", 1.0f, sentLookX_);
        setAxis("Mouse Y", 0.0f, sentLookY_);
        return;
    }
    if (now >= nextRoute_) {
        nextRoute_ = now + 1.0;
        if (ob::NavWorld* nav = ob::NavWorld::find(engine_))
            nav->walkPath(feet, nearest->transform().position(), 3.0f, route_);
        routeAt_ = 0;
    }
    while (routeAt_ < route_.size()) {
        const glm::vec3 d = route_[routeAt_] - feet;
        if (d.x * d.x + d.z * d.z > 0.8f * 0.8f) break;
        ++routeAt_;
    }
    glm::vec3 goal = routeAt_ < route_.size() ? route_[routeAt_] : nearest->transform().position();
    if (routeAt_ >= route_.size() && now >= nextFlank_) {
        // At the path's end and still out of sight: come at it from another side.
        nextFlank_ = now + 4.0;
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        const float a = angle(rng_);
        const glm::vec3 side =
            nearest->transform().position() + glm::vec3(std::sin(a), 0.0f, std::cos(a)) * 6.0f;
        if (ob::NavWorld* nav = ob::NavWorld::find(engine_)) nav->walkPath(feet, side, 3.0f, route_);
        routeAt_ = 0;
        nextRoute_ = now + 4.0;
    }
    steer(dt, glm::vec3(goal.x, eye.y, goal.z), false);
    const float yawErr = std::abs(wrapDegrees(yawOf(goal - eye) - yawOf(cam->transform().forward())));
    // Stuck against something: a step aside.
    if (now - lastMoveCheck_ > 2.0) {
        if (glm::length(feet - lastPos_) < 0.4f && now >= unstickUntil_) {
            unstickUntil_ = now + 1.0;
            unstickSide_ = (rng_() & 1) ? 1.0f : -1.0f;
        }
        lastPos_ = feet;
        lastMoveCheck_ = now;
    }
    if (now < unstickUntil_)
        move(0.3f, unstickSide_);
    else
        move(yawErr < 35.0f ? 1.0f : 0.2f, 0.0f);
}
