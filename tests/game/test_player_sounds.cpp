// What the player hears of himself on the real gameplay scene, through the null device's record of
// every voice: his steps sound the ground under him and follow his pace.
#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/physics/physics.h"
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

}  // namespace
