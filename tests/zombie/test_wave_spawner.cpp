// The survival wave spawner with real zombies: filling the waves, the start delay, release near the
// target throttled per spawn point, refills at deaths, the end of a wave and of the last one, sounds,
// the banner's fade, and what it says when its data is missing.
#include "engine/audio/audio_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/waves/spawn_helper.h"
#include "game/waves/wave_spawner.h"
#include "zombie_fixture.h"

using namespace zombietest;

namespace {

// The tests build wave spawners in code over flat ground, with a target at the origin and a banner
// under an object named WavesHUD, which the spawner looks up by that name. Each spawner gets all
// its data before the first step, then the clock is moved past the five-second start delay.
// Waiting zombies are inactive children of the spawner, while released ones are active children of
// a spawn point, so the helpers count releases by walking the points' children. Kills go through
// the zombie's health, and the spawner reacts within that same call, without a step.
class WaveSpawnerTest : public ZombieTest {
protected:
    WaveSpawnerTest() : audio(engine, {.device = ob::AudioDeviceKind::Null, .installClips = false}) {
        ground(40.0f);
        target = &engine.createObject("Target").transform();
        ob::GameObject& hud = engine.createObject("WavesHUD");
        banner = &hud.addComponent<ob::ui::CanvasGroup>();
        // Hidden at first, so the fade test can take the first non-zero alpha as the moment the
        // banner appears.
        banner->alpha = 0.0f;
        label = &engine.createObject("Label", &hud.transform()).addComponent<ob::ui::Text>();
    }

    /// A silent clip of `seconds` (the null device plays it for its length).
    ob::AudioClip* clip(const std::string& name, float seconds) {
        // One zero sample per 1/8000 s: 0.3 s makes 2400 samples.
        std::vector<float> s(std::size_t(seconds * 8000.0f), 0.0f);
        return static_cast<ob::AudioClip*>(
            engine.assets().addAsset("test/" + name, ob::AudioClip::fromFloat(name, s, 1, 8000)));
    }

    ZedraZombieStateManager* type(const std::string& path) {
        return zombieTemplate(path).getComponent<ZedraZombieStateManager>();
    }

    /// A spawner with `waves` waves of `count` zombies from `types`, and spawn points at `points`.
    Zedra::WaveSpawner& spawner(int waves, int count, std::vector<ZedraZombieStateManager*> types,
                                std::vector<glm::vec3> points, int maxAllowed = 2) {
        // The spawner reads its data when it starts at the next step, so a test can still change
        // what this returns until then.
        ob::GameObject& go = engine.createObject("Waves");
        auto& s = go.addComponent<Zedra::WaveSpawner>();
        s.Target = target;
        for (int w = 0; w < waves; ++w) {
            // The reference is good only until the next emplace_back, which may move the waves, so
            // each wave is filled within its own pass.
            Zedra::Wave& wave = s._Waves.emplace_back();
            wave.NoOfZombies = count;
            for (auto* t : types) wave._ZombieTypes.emplace_back(t);
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            ob::GameObject& p = engine.createObject("Point" + std::to_string(i));
            p.transform().setPosition(points[i]);
            // The last value is currentlySpawned, which starts at zero and must never exceed
            // maxAllowed.
            s._SpawnPoints.push_back({&p.transform(), maxAllowed, 0});
        }
        // The three lengths differ so that a test can tell from the time elapsed which clip is
        // still playing.
        s._soundProperties.WaveStartClip = clip("start", 0.3f);
        s._soundProperties.WaveEndClip = clip("end", 0.6f);
        s._soundProperties.WaveFinishClip = clip("finish", 1.2f);
        return s;
    }

    /// The zombies the spawner has released and that still live, by spawn point.
    static std::vector<int> placed(const Zedra::WaveSpawner& s) {
        std::vector<int> n(s._SpawnPoints.size(), 0);
        for (std::size_t i = 0; i < s._SpawnPoints.size(); ++i)
            for (ob::Transform* child : s._SpawnPoints[i].SpawnPoint->children()) {
                auto* z = child->gameObject().getComponent<ZedraZombieStateManager>();
                // The condition adds 0 or 1; the null check comes first because a point may have
                // children that are not zombies.
                n[i] += z && child->gameObject().activeSelf() && z->currentZombieState != ZombieStates::Die;
            }
        return n;
    }

    static int released(const Zedra::WaveSpawner& s) {
        int n = 0;
        for (int k : placed(s)) n += k;
        return n;
    }

    // Needs a non-null transform, such as livingAt gives while a living zombie remains at the
    // point. The damage is far above a zombie's health, and the death shows in placed() at once.
    static void kill(ob::Transform* zombieAt) {
        zombieAt->gameObject().getComponent<ZedraZombieStateManager>()->ZombieHealthStats.onDamage(1000);
    }

    /// The first living released zombie at spawn point i.
    static ob::Transform* livingAt(const Zedra::WaveSpawner& s, std::size_t i) {
        // Uses the same test as placed(), so a zombie just killed is skipped and repeated calls
        // give the next one.
        for (ob::Transform* child : s._SpawnPoints[i].SpawnPoint->children()) {
            auto* z = child->gameObject().getComponent<ZedraZombieStateManager>();
            if (z && child->gameObject().activeSelf() && z->currentZombieState != ZombieStates::Die)
                return child;
        }
        return nullptr;
    }

    bool sounding(const Zedra::WaveSpawner& s) const { return s._soundProperties.source->isPlaying(); }

    ob::AudioSystem audio;
    ob::Transform* target = nullptr;
    ob::ui::CanvasGroup* banner = nullptr;
    ob::ui::Text* label = nullptr;
};

TEST_F(WaveSpawnerTest, EachWaveHoldsOneZombieOfEveryTypeAndRandomCopiesUpToItsCountAllInactive) {
    ZedraZombieStateManager* walker = type("templates/zombies/Zedra");
    ZedraZombieStateManager* runner = type("templates/zombies/Runner");
    ZedraZombieStateManager* crawler = type("templates/zombies/Crawler");
    struct Case {
        std::vector<ZedraZombieStateManager*> types;
        int count;
        std::size_t holds;
    };
    // A wave holds the larger of its count and its number of types: two types with a count of 5
    // give 2 + 3 random copies, three types with a count of 2 still give 3, and a count of 0 gives
    // 1.
    for (const Case& c : {Case{{walker, runner}, 5, 5}, Case{{walker, runner, crawler}, 2, 3},
                          Case{{walker}, 0, 1}, Case{{walker}, 7, 7}}) {
        auto& s = spawner(2, c.count, c.types, {{5, 0, 0}});
        steps(1);
        for (int w = 0; w < 2; ++w) {
            const auto& zombies = s._Waves[std::size_t(w)]._myZombies;
            ASSERT_EQ(zombies.size(), c.holds) << c.types.size() << " types, " << c.count << " zombies";
            for (std::size_t k = 0; k < c.types.size(); ++k)
                EXPECT_EQ(zombies[k]->name(),
                          c.types[k]->gameObject().name() + "(Clone) Wave : " + std::to_string(w))
                    << "first one of each type, in order";
            for (const auto& z : zombies) {
                EXPECT_FALSE(z->activeSelf()) << z->name();
                EXPECT_EQ(z->transform().parent(), &s.transform());
                EXPECT_EQ(z->transform().localPosition(), glm::vec3(0.0f));
            }
        }
        EXPECT_EQ(s._currentWave, 0);
        EXPECT_EQ(s._currentWaveTotalZombies, 0);
        // Removed before the next case so that only one spawner runs at a time; the step lets the
        // removal finish.
        engine.destroy(s.gameObject());
        steps(1);
    }
}

TEST_F(WaveSpawnerTest,
       AfterTheStartDelayAtMostMaxAllowedPerPointNearTheTargetAppearAndEachDeathBringsTheNext) {
    // Three points with room for two, one at exactly the reach with room for one, one just beyond it.
    auto& s = spawner(1, 10, {type("templates/zombies/Zedra")},
                      {{5, 0, 0}, {0, 0, 5}, {-5, 0, 0}, {16, 0, 0}, {0, 0, -15}});
    // With the target at the origin, this point is exactly 15 m away. The four points in reach
    // have room for 2 + 2 + 2 + 1 = 7 of the ten zombies, which leaves three waiting.
    s._SpawnPoints[4].maxAllowed = 1;
    TraceCapture trace;
    // 4.9 s and then 0.2 s more bracket the five-second delay from both sides.
    seconds(4.9);
    EXPECT_EQ(released(s), 0) << "nothing before WaveStartDelay";
    seconds(0.2);
    EXPECT_EQ(placed(s), (std::vector<int>{2, 2, 2, 0, 1})) << "the point 16 m away is out of reach";
    EXPECT_EQ(label->text, "Wave 1");
    EXPECT_TRUE(sounding(s)) << "the start sound";
    // One line for three waiting zombies: the release pass stops at the first one that finds no
    // place.
    EXPECT_EQ(trace.lines("No spawn Point Found").size(), 1u) << "three wait, inactive";
    for (const auto& p : s._SpawnPoints) EXPECT_LE(p.currentlySpawned, p.maxAllowed);

    // A death at the second point: the first waiting zombie takes the freed place at once.
    kill(livingAt(s, 1));
    EXPECT_EQ(placed(s), (std::vector<int>{2, 2, 2, 0, 1}));
    // Only death takes a zombie out of its wave, not release: ten less one is nine, two of them
    // still waiting.
    EXPECT_EQ(s._Waves[0]._myZombies.size(), 9u) << "the dead one has left its wave";
    seconds(0.5);
    // livingAt is asked again for each kill, because the previous death has changed who stands at
    // the point.
    for (int n = 0; n < 2; ++n) kill(livingAt(s, 0));
    EXPECT_EQ(placed(s), (std::vector<int>{2, 2, 2, 0, 1})) << "the last two waiting ones";
    kill(livingAt(s, 0));
    EXPECT_EQ(placed(s), (std::vector<int>{1, 2, 2, 0, 1})) << "nobody left to wait";
    EXPECT_EQ(s._SpawnPoints[0].currentlySpawned, 1);
}

TEST_F(WaveSpawnerTest,
       AWavesLastDeathIsSurvivedWithTheEndSoundTheNextWaveComesAfterTheDelayAndTheLastFinishes) {
    auto& s = spawner(2, 2, {type("templates/zombies/Zedra")}, {{6, 0, 0}});
    TraceCapture trace;
    seconds(5.1);
    ASSERT_EQ(released(s), 2);
    // About 5.5 s in, past the end of the start clip that began at the release.
    seconds(0.4);
    EXPECT_FALSE(sounding(s)) << "only the 0.3 s start sound played";

    kill(livingAt(s, 0));
    EXPECT_TRUE(trace.lines("All Zombies Dead").empty());
    kill(livingAt(s, 0));
    // The index moves on at the last death, not at the next release, so it already reads 1 while
    // the banner still names the first wave.
    EXPECT_EQ(s._currentWave, 1);
    EXPECT_EQ(label->text, "Wave 1 Survived !");
    EXPECT_EQ(trace.lines("All Zombies Dead, Starting next wave : 1").size(), 1u);
    EXPECT_EQ(s._SpawnPoints[0].currentlySpawned, 0);
    EXPECT_TRUE(sounding(s)) << "the end sound";
    // Outlasts the 0.6 s end clip but not the 1.2 s finish clip, so silence shows that the finish
    // clip was not played.
    seconds(0.7);
    EXPECT_FALSE(sounding(s)) << "no finish sound after the first wave";
    // 0.7 + 4.2 = 4.9 s since the last death, just short of the delay; the 0.3 s that follows
    // crosses it.
    seconds(4.2);
    EXPECT_EQ(released(s), 0) << "wave 2 waits for the delay";
    seconds(0.3);
    EXPECT_EQ(released(s), 2);
    EXPECT_EQ(label->text, "Wave 2");

    seconds(0.5);
    kill(livingAt(s, 0));
    kill(livingAt(s, 0));
    EXPECT_EQ(label->text, "All waves Survived !") << "the last wave's end reads as the finish";
    EXPECT_EQ(trace.lines("Waves Finished!!!").size(), 1u);
    // By 0.8 s the end clip is over, so only the finish clip can be sounding; at 1.3 s that has
    // ended too.
    seconds(0.8);
    EXPECT_TRUE(sounding(s)) << "the 1.2 s finish sound over the end sound";
    seconds(0.5);
    EXPECT_FALSE(sounding(s));
    seconds(6.0);
    // The index now equals the number of waves, one past the last, so it must not be used to look
    // up a wave.
    EXPECT_EQ(s._currentWave, 2) << "idle after the last wave";
    EXPECT_EQ(trace.lines("Waves Finished!!!").size(), 1u);
}

TEST_F(WaveSpawnerTest, TheBannerFadesInHoldsForUIDurationAndFadesOut) {
    auto& s = spawner(1, 1, {type("templates/zombies/Zedra")}, {{6, 0, 0}});
    seconds(5.0);
    while (banner->alpha == 0.0f && engine.time().time < 6.0) steps(1);  // the release frame
    // Kept only for the failure message below; the checks themselves count from this frame by
    // stepping.
    const double shown = engine.time().time;
    seconds(0.1);
    EXPECT_GT(banner->alpha, 0.0f);
    EXPECT_LT(banner->alpha, 1.0f) << "half way in";
    seconds(0.2);
    EXPECT_EQ(banner->alpha, 1.0f);
    // About 2.2 s after the banner appeared it is still full, and by about 2.65 s it must be gone,
    // which bounds the hold and the fade out together.
    seconds(1.9);
    EXPECT_EQ(banner->alpha, 1.0f) << "held for UIDuration";
    seconds(0.45);
    EXPECT_EQ(banner->alpha, 0.0f) << "gone " << engine.time().time - shown << " s after it came";
    EXPECT_EQ(released(s), 1);
}

TEST_F(WaveSpawnerTest, AReleasedZombieHuntsAndBitesItsTarget) {
    PlayerParts me = player({0, 0, 0});
    // Enough health that the first bites cannot kill the player and end the hunt early.
    me.health->currentHealth = 10000;
    // Must come before spawner(), which copies this pointer into the new spawner.
    target = &me.go->transform();
    auto& s = spawner(1, 1, {type("templates/zombies/Zedra")}, {{0, 0, 8}});
    seconds(5.2);
    ASSERT_EQ(released(s), 1);
    // Its searches were stopped while it waited inactive; released, it must still sense and attack.
    for (int k = 0; k < int(20.0 / kStep) && me.health->hits.empty(); ++k) steps(1);
    EXPECT_FALSE(me.health->hits.empty()) << "bitten";
}

TEST_F(WaveSpawnerTest, MissingDataIsReportedAndReleasesNothing) {
    struct Case {
        const char* missing;
        const char* line;
        const char* later;  // a line once the delay is over, or ""
    };
    for (const Case c : {Case{"Target", "Please assign a Target", ""},
                         Case{"points", "Please assign Spawn Points", "No spawn Point Found"},
                         Case{"waves", "Please Create at least one Wave to start!", ""},
                         Case{"WavesHUD", "no object named WavesHUD", ""}}) {
        // Each case starts from complete data and takes one thing away before the first step, so a
        // report can only come from that one gap.
        auto& s = spawner(1, 2, {type("templates/zombies/Zedra")}, {{6, 0, 0}});
        const std::string missing = c.missing;
        if (missing == "Target") s.Target.reset();
        if (missing == "points") s._SpawnPoints.clear();
        if (missing == "waves") s._Waves.clear();
        // Renamed rather than destroyed, so the lookup by name fails here and the name can be put
        // back for later cases.
        if (missing == "WavesHUD") banner->gameObject().setName("Banner");
        TraceCapture trace;
        seconds(5.5);
        // Exactly one line over 5.5 s of frames, so the report is not repeated every frame.
        EXPECT_EQ(trace.lines(c.line).size(), 1u) << c.missing;
        // An empty string means the case expects no further line after the delay.
        if (*c.later) {
            EXPECT_GE(trace.lines(c.later).size(), 1u) << c.missing;
        }
        EXPECT_EQ(released(s), 0) << c.missing;
        // With the waves cleared there is no first wave to index, so that case must be left out.
        if (missing != "waves" && missing != "WavesHUD") {
            EXPECT_EQ(s._Waves[0]._myZombies.size(), 2u) << "the second pass fills the wave anyway";
        }
        banner->gameObject().setName("WavesHUD");
        engine.destroy(s.gameObject());
        steps(1);
    }
}

}  // namespace
