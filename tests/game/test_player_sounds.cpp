// What the player hears of himself, through the null device's record of every voice: on the real
// gameplay scene his steps sound the ground under him and follow his pace; between fixture walls his
// shots come back off them, later and quieter the farther they stand, and not at all in the open.
#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/player/street_echo.h"
#include "game/zombie/zedra_zombie_state_manager.h"
#include "player_fixture.h"

using namespace gametest;

namespace {

class PlayerSounds : public PlayerLevel {
protected:
    PlayerSounds() : audio(engine, {.device = ob::AudioDeviceKind::Null, .installClips = true}) {}

    /// Level 1 with its zombies put away, so nothing bites or shoves.
    void enterQuietLevel() {
        enterLevel();
        for (ZedraZombieStateManager* z : engine.findObjectsOfType<ZedraZombieStateManager>())
            z->gameObject().setActive(false);
        frames(1);
    }

    void placePlayer(glm::vec3 feet, float yaw) {
        player->transform().setPosition(feet);
        player->camController->yRot = yaw;
        ob::Physics::syncTransforms();
        frames(20);  // settles, idle
    }

    struct Step {
        std::string clip;
        double at;  // seconds since listening began
        PlayerStates state;
    };
    /// Steps `seconds` of frames and notes each footstep as it starts (clips named "footstep_...").
    std::vector<Step> listen(double seconds) {
        std::vector<Step> out;
        int before = 0;
        for (int f = 0; f < int(seconds / kFrame + 0.5); ++f) {
            frames(1);
            int now = 0;
            std::string name;
            for (const ob::HeardVoice& v : audio.heard())
                if (v.clip && v.clip->name().rfind("footstep_", 0) == 0) {
                    ++now;
                    name = v.clip->name();
                }
            if (now > before) out.push_back({name, (f + 1) * kFrame, player->Locomotion.CurrentPlayerState});
            before = now;
        }
        return out;
    }

    ob::AudioSystem audio;
};

// Walking and running over each kind of ground in the first level's square and the main street: the
// street's grit, the pavement's paving, a car's roof, a crate's boards.
TEST_F(PlayerSounds, StepsSoundTheGroundUnderfootAtTheWalkOrTheRun) {
    enterQuietLevel();
    struct Case {
        const char* where;
        glm::vec3 feet;
        float yaw;  // along the surface
        bool run;
        double seconds;  // on it
        const char* clip;
    };
    const Case cases[] = {
        {"street, walking", {0, 0, -45}, 0, false, 2.0, "footstep_slow"},
        {"street, running", {0, 0, -45}, 0, true, 1.2, "footstep_fast"},
        {"pavement", {6.5f, 0.15f, -20}, 0, false, 2.0, "footstep_concrete"},
        {"car roof", {-16.0f, 1.1f, -38.9f}, 0, false, 1.6, "footstep_metal"},  // 4.2 m long, along z
        {"crates", {-8.1f, 1.2f, -42}, 90, false, 1.0, "footstep_wood"},        // 2.4 m, along x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        placePlayer(c.feet, c.yaw);
        if (c.run) input().pressButton("Run");
        input().setAxis("Vertical", 1.0f);
        const std::vector<Step> steps = listen(c.seconds);
        input().setAxis("Vertical", 0.0f);
        if (c.run) input().releaseButton("Run");
        ASSERT_GE(steps.size(), 1u) << "a step within the first stride";
        for (const Step& s : steps) EXPECT_EQ(s.clip, c.clip) << "at " << s.at << " s";
    }
}

// Steps keep the pace of the gait: two strides' time per step at the walk (2.2 m/s) and at the run
// (4.5 m/s); none standing still or in the air.
TEST_F(PlayerSounds, StepsFollowThePaceAndStopWhileStillOrAirborne) {
    enterQuietLevel();
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run ? "run" : "walk");
        placePlayer({0, 0, -45}, 0);
        if (run) input().pressButton("Run");
        input().setAxis("Vertical", 1.0f);
        const std::vector<Step> steps = listen(3.0);
        input().setAxis("Vertical", 0.0f);
        if (run) input().releaseButton("Run");
        ASSERT_GE(steps.size(), 3u);
        const double pace = 2.0 / (run ? 4.5 : 2.2);
        for (std::size_t i = 2; i < steps.size(); ++i)
            EXPECT_NEAR(steps[i].at - steps[i - 1].at, pace, 1.5 * kFrame);
    }
    placePlayer({0, 0, -45}, 0);
    EXPECT_TRUE(listen(2.0).empty()) << "standing still";
    input().setAxis("Vertical", 1.0f);
    frames(60);
    for (int jump = 0; jump < 3; ++jump) {
        input().pressButton("Jump");
        frames(1);
        input().releaseButton("Jump");
        for (const Step& s : listen(1.0))
            EXPECT_NE(s.state, PlayerStates::Jumping) << "a step in the air at " << s.at << " s";
    }
    input().setAxis("Vertical", 0.0f);
}

class GunEcho : public GameTest {
protected:
    GunEcho() : audio(engine, {.device = ob::AudioDeviceKind::Null, .installClips = true}) {
        echo.tailClip = ob::findClip(engine.assets(), "shot_tail");
        ob::GameObject& ears = engine.createObject("Ears");
        ears.setTag("MainCamera");
        ears.transform().setPosition(kShooter);
        block({0, -0.1f, 0}, {200, 0.2f, 200});  // the ground: it is below every ray
    }
    /// A block of the level (Default layer) centred at `at`.
    void block(glm::vec3 at, glm::vec3 size) {
        ob::GameObject& go = engine.createObject("Wall");
        go.transform().setPosition(at);
        go.addComponent<ob::BoxCollider>().size = size;
    }
    /// A street along z: walls 30 m long whose faces stand `left` and `right` metres to the shooter's
    /// sides (0: none).
    void street(float left, float right) {
        if (left > 0) block(kShooter + glm::vec3(-left - 1.0f, 0, 0), {2, 12, 30});
        if (right > 0) block(kShooter + glm::vec3(right + 1.0f, 0, 0), {2, 12, 30});
        ob::Physics::syncTransforms();
    }
    /// The tails heard on each frame of `seconds` after a shot by a fresh gun with `echo`'s settings:
    /// (time, gain, side it comes from).
    struct Heard {
        double at;
        float gain;
        float x;
    };
    std::vector<Heard> shootAndListen(double seconds) {
        EXPECT_NE(echo.tailClip.get(), nullptr);
        StreetEcho gun = echo;
        gun.onShot(kShooter);
        std::vector<Heard> out;
        for (int f = 1; f <= int(seconds / kFrame + 0.5); ++f) {
            gun.tick(float(kFrame));
            frames(1);
            for (const ob::HeardVoice& v : audio.heard())
                if (v.clip == echo.tailClip.get()) out.push_back({f * kFrame, v.gain, v.position.x});
        }
        return out;
    }

    static constexpr glm::vec3 kShooter{0.0f, 1.6f, 0.0f};
    ob::AudioSystem audio;
    StreetEcho echo;
};

// The decision: open ground sends nothing back; a street answers off both walls, the near one first and
// louder; the farther the walls and the fewer, the later and quieter the answer.
TEST_F(GunEcho, TheWallsRoundTheShooterShapeTheEcho) {
    const StreetEcho::Shape open = echo.measure(kShooter);
    EXPECT_EQ(open.count, 0);
    EXPECT_EQ(open.enclosure, 0.0f);

    street(5.0f, 10.0f);
    const StreetEcho::Shape narrow = echo.measure(kShooter);
    ASSERT_EQ(narrow.count, 2) << "both sides of the street";
    EXPECT_EQ(narrow.enclosure, 6.0f / 8.0f)
        << "the walls close six of eight ways; the street's ends are open";
    EXPECT_NEAR(narrow.taps[0].direction.x, -1.0f, 1e-4f) << "the near wall first";
    EXPECT_NEAR(narrow.taps[0].delay, 2.0f * 5.0f / 343.0f, 1e-3f) << "there and back at the speed of sound";
    EXPECT_NEAR(narrow.taps[1].direction.x, 1.0f, 1e-4f);
    EXPECT_NEAR(narrow.taps[1].delay, 2.0f * 10.0f / 343.0f, 1e-3f);
    EXPECT_GT(narrow.taps[0].gain, narrow.taps[1].gain);
    EXPECT_NEAR(narrow.taps[0].gain, echo.gain * 0.75f, 1e-4f) << "nearer than nearWall: full, for its share";

    // One far wall alone: a faint late answer from its side only.
    for (ob::GameObject* go : engine.rootObjects())
        if (go->name() == "Wall" && go->transform().position().x < -1.0f) engine.destroy(*go);
    frames(1);
    ob::Physics::syncTransforms();
    const StreetEcho::Shape oneSide = echo.measure(kShooter);
    ASSERT_EQ(oneSide.count, 1);
    EXPECT_LT(oneSide.enclosure, narrow.enclosure);
    EXPECT_NEAR(oneSide.taps[0].gain, 0.5f * narrow.taps[1].gain, 1e-4f) << "half as enclosed, half as loud";
}

// The playback: in a street the tail comes after its delay, from the wall's side, and once per wall; in
// the open a shot has no tail. Casting happens at the shot only: the queue plays what was measured.
TEST_F(GunEcho, AStreetSendsTheShotBackAfterItsDelayAndTheOpenDoesNot) {
    EXPECT_TRUE(shootAndListen(0.5).empty()) << "open ground";

    street(5.0f, 17.0f);
    const std::vector<Heard> heard = shootAndListen(0.5);
    ASSERT_FALSE(heard.empty());
    const auto firstFrom = [&](bool left) {
        for (const Heard& h : heard)
            if ((h.x < 0) == left) return h;
        return Heard{-1.0, 0.0f, 0.0f};
    };
    const Heard near = firstFrom(true), far = firstFrom(false);
    EXPECT_NEAR(near.at, 2.0 * 5.0 / 343.0, 1.5 * kFrame) << "the near wall's answer";
    EXPECT_NEAR(far.at, 2.0 * 17.0 / 343.0, 1.5 * kFrame) << "the far wall's, later";
    EXPECT_GT(near.gain, far.gain);
    EXPECT_NEAR(near.gain, echo.measure(kShooter).taps[0].gain, 1e-4f)
        << "heard at the level it was sent, no fall-off of its own";
}

}  // namespace
