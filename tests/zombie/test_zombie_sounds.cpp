// What the player hears of zombies: groans and steps come from where each zombie is, fading with its
// distance from the camera; the chase layer swells and fades with the hunt. Heard through the null
// device's record of every voice.
#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/prefs/prefs.h"
#include "game/level/pref_keys.h"
#include "game/zombie/chase_music.h"
#include "zombie_fixture.h"

using namespace zombietest;

namespace {

class ZombieSounds : public ZombieTest {
protected:
    ZombieSounds() : audio(engine, {.device = ob::AudioDeviceKind::Null, .installClips = true}) {}

    /// The player's ears: a camera at head height at `at`, facing +Z (x is to its right).
    void ears(glm::vec3 at) {
        ob::GameObject& cam = engine.createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(at + glm::vec3(0, 1.7f, 0));
    }

    struct Loudest {
        float gain = 0.0f;
        glm::vec3 position{0.0f};
        int frames = 0;  // frames on which one of the clips was heard
    };
    /// Steps `seconds` and keeps, per zombie, the loudest moment of any of its `clips` on the way.
    std::vector<Loudest> listen(double seconds, const std::vector<ZedraZombieStateManager*>& zombies,
                                std::vector<ob::Ref<ob::AudioClip>> ZedraZombieSFX::*clips) {
        std::vector<Loudest> out(zombies.size());
        for (int f = 0; f < int(seconds / kStep + 0.5); ++f) {
            steps(1);
            std::vector<bool> heardNow(zombies.size(), false);
            for (const ob::HeardVoice& v : audio.heard())
                for (std::size_t i = 0; i < zombies.size(); ++i) {
                    const auto& list = zombies[i]->ZombieSFX.*clips;
                    if (std::none_of(list.begin(), list.end(),
                                     [&](const ob::Ref<ob::AudioClip>& c) { return c.get() == v.clip; }))
                        continue;
                    // Tell the zombies apart by the side they are heard from.
                    const glm::vec3 at = zombies[i]->transform().position();
                    if ((at.x < 0) != (v.position.x < 0)) continue;
                    heardNow[i] = true;
                    if (v.gain > out[i].gain) out[i] = {v.gain, v.position, out[i].frames};
                }
            for (std::size_t i = 0; i < zombies.size(); ++i) out[i].frames += heardNow[i];
        }
        return out;
    }

    ob::AudioSystem audio;
};

TEST_F(ZombieSounds, GroansComeFromEachZombiesPlaceAndFadeWithItsDistance) {
    ground(40.0f);
    ears({0, 0, 0});
    ZedraZombieStateManager& near = zombie({-3, 0, 0});
    ZedraZombieStateManager& far = zombie({25, 0, 0});
    const auto heard = listen(12.0, {&near, &far}, &ZedraZombieSFX::_groanSFX);

    ASSERT_GT(heard[0].frames, 0) << "the near zombie groaned";
    ASSERT_GT(heard[1].frames, 0) << "the far zombie groaned";
    EXPECT_NEAR(heard[0].position.x, -3.0f, 0.3f) << "from the left, where it stands";
    EXPECT_NEAR(heard[1].position.x, 25.0f, 0.3f) << "from the right";
    EXPECT_NEAR(heard[0].position.y, -1.7f, 0.3f) << "from below the ears";
    // Full volume within 2 m, then inverse with distance.
    EXPECT_NEAR(heard[0].gain, 2.0f / glm::length(heard[0].position), 0.05f);
    EXPECT_NEAR(heard[1].gain, 2.0f / glm::length(heard[1].position), 0.02f);
    EXPECT_GT(heard[0].gain, 5.0f * heard[1].gain);
}

TEST_F(ZombieSounds, AWalkingZombieIsHeardStepByStepAndAStandingOneNot) {
    ground(40.0f);
    ears({0, 0, 0});
    player({0, 0, 0});
    LevelControl::isInGamePlayState = true;
    ZedraZombieStateManager& walker = zombie({-12, 0, 6});
    steps(6);  // takes up the chase 100 ms after it came
    LevelControl::isInGamePlayState = false;
    ZedraZombieStateManager& standing = zombie({12, 0, 6}, 180.0f);  // waits for its senses
    const glm::vec3 stoodAt = standing.transform().position();
    const auto heard = listen(4.0, {&walker, &standing}, &ZedraZombieSFX::_footstepSFX);
    EXPECT_EQ(walker.currentZombieState, ZombieStates::Chasing);
    EXPECT_GT(heard[0].frames, 0) << "steps while it walks, from its side";
    EXPECT_LT(glm::distance(standing.transform().position(), stoodAt), 0.1f);
    EXPECT_EQ(heard[1].frames, 0) << "no steps from a zombie that stands";
}

struct StepCase {
    const char* surface;
    const char* clip;  // what a step on it sounds like
};

class SurfaceSteps : public ZombieSounds, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SurfaceSteps, AZombieWalkingOnTheGroundSoundsItsSurface) {
    ob::GameObject& go = engine.createObject("Ground");
    auto& g = go.addComponent<ob::StaticGeometry>();
    g.boxes.push_back({.center = {0, -0.5f, 0}, .size = {80, 1, 80}, .surface = GetParam().surface});
    ears({0, 0, 0});
    player({0, 0, 0});
    LevelControl::isInGamePlayState = true;
    zombie({-12, 0, 6});
    const ob::AudioClip* expected = ob::findClip(engine.assets(), GetParam().clip);
    int right = 0, wrong = 0;
    for (int f = 0; f < 150; ++f) {
        steps(1);
        for (const ob::HeardVoice& v : audio.heard())
            if (v.clip && v.clip->name().rfind("footstep_", 0) == 0) (v.clip == expected ? right : wrong)++;
    }
    EXPECT_GT(right, 0);
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Ground, SurfaceSteps,
                         ::testing::Values(StepCase{"rust", "footstep_metal"},
                                           StepCase{"wood", "footstep_wood"},
                                           StepCase{"asphalt", "footstep_slow"},
                                           StepCase{"", "footstep_slow"}));

TEST_F(ZombieSounds, ADeadZombieNoLongerGroans) {
    ground(40.0f);
    ears({0, 0, 0});
    ZedraZombieStateManager& z = zombie({-3, 0, 0});
    z.ZombieHealthStats.onDamage(kHeadShotDamage);
    seconds(3.0);  // its death cry is over
    const auto heard = listen(12.0, {&z}, &ZedraZombieSFX::_groanSFX);
    EXPECT_EQ(heard[0].frames, 0);
}

}  // namespace

namespace {

class ChaseLayer : public ZombieSounds {
protected:
    ChaseMusic& layer() {
        auto& m = engine.createObject("ChaseLayer").addComponent<ChaseMusic>();
        m.clip = ob::findClip(engine.assets(), "chase_music");
        return m;
    }
    /// The loop's voice as the player hears it; gain 0 while it is not playing.
    ob::HeardVoice music(const ChaseMusic& m) const {
        for (const ob::HeardVoice& v : audio.heard())
            if (v.clip == m.clip.get()) return v;
        return {};
    }
};

TEST_F(ChaseLayer, RisesSmoothlyWhileAZombieChasesAndFallsOnceTheAreaIsClear) {
    ground(40.0f);
    ears({0, 0, 0});
    player({0, 0, 20});
    ChaseMusic& m = layer();
    steps(50);
    EXPECT_EQ(music(m).gain, 0.0f) << "silent while nothing hunts the player";

    LevelControl::isInGamePlayState = true;
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    steps(6);
    ASSERT_EQ(z.currentZombieState, ZombieStates::Chasing);
    // It swells over riseSeconds, never jumping, and holds at the top.
    float last = music(m).gain;
    for (int i = 0; i < int(m.riseSeconds / kStep) + 5; ++i) {
        steps(1);
        const float now = music(m).gain;
        EXPECT_GE(now, last);
        EXPECT_LE(now - last, m.chaseVolume * 2.0f * float(kStep) / m.riseSeconds + 1e-4f);
        last = now;
    }
    EXPECT_NEAR(music(m).gain, m.chaseVolume, 1e-3f);
    EXPECT_TRUE(music(m).loop);
    EXPECT_EQ(music(m).position, glm::vec3(0.0f)) << "the same in both ears";

    z.ZombieHealthStats.onDamage(kHeadShotDamage);  // the last hunter falls
    seconds(m.fallSeconds * 0.5);
    EXPECT_NEAR(music(m).gain, m.chaseVolume * 0.5f, 0.05f) << "half way down half way through";
    seconds(m.fallSeconds * 0.5 + 0.2);
    EXPECT_EQ(music(m).gain, 0.0f);
    EXPECT_FALSE(m.gameObject().getComponent<ob::AudioSource>()->isPlaying()) << "the loop stops when silent";
}

TEST_F(ChaseLayer, FollowsTheMusicSetting) {
    ob::prefs::store().setFloat(PrefKeys::kSettingsMusic, 0.5f);
    ground(40.0f);
    ears({0, 0, 0});
    player({0, 0, 20});
    ChaseMusic& m = layer();
    LevelControl::isInGamePlayState = true;
    zombie({0, 0, 0});
    seconds(m.riseSeconds + 0.5);
    EXPECT_NEAR(music(m).gain, 0.5f * m.chaseVolume, 1e-3f);
}

}  // namespace
