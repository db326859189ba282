// A wounded zombie leaves blood behind it as it walks: drops along its way on the ground, closer and
// smeared when badly hurt, none from an unhurt one or with the effects setting off; a level keeps a
// bounded number (fewer at Low), the newest, and a scene load takes them away.
#include <algorithm>

#include "engine/scene/yaml_scene_source.h"
#include "zombie_fixture.h"

using namespace zombietest;

namespace {

struct Drop {
    glm::vec3 at;
    glm::vec3 scale;
};

class WoundTrailTest : public ZombieTest {
protected:
    /// A zombie at (0, 0, `fromZ`) that has taken `damage` and chases the player standing at the origin.
    ZedraZombieStateManager& woundedChaser(float fromZ, int damage) {
        ground(40.0f);
        player({0, 0, 0});
        LevelControl::isInGamePlayState = true;
        ZedraZombieStateManager& z = zombie({0, 0, fromZ});
        if (damage > 0) z.ZombieHealthStats.onDamage(damage);
        return z;
    }

    /// The drops lying on the ground now.
    std::vector<Drop> drops() {
        std::vector<Drop> out;
        if (ob::GameObject* holder = engine.find("BloodTrails"))
            for (ob::Transform* t : holder->transform().children())
                if (t->gameObject().activeSelf()) out.push_back({t->position(), t->localScale()});
        return out;
    }
};

struct WalkCase {
    const char* name;
    int damage;  // of 100
    bool effects;
    int fewest, most;  // drops over the ~11 m walk
    bool smeared;
};

class WoundedWalk : public WoundTrailTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WoundedWalk, LeavesDropsAlongItsPathOnTheGround) {
    const WalkCase& c = GetParam();
    if (!c.effects) prefs.setString("SettingsEffects", "False");
    ZedraZombieStateManager& z = woundedChaser(-13.0f, c.damage);
    seconds(10.0);
    ASSERT_GT(z.transform().position().z, -4.0f) << "it walked up to the player";

    const std::vector<Drop> laid = drops();
    EXPECT_GE(int(laid.size()), c.fewest);
    EXPECT_LE(int(laid.size()), c.most);
    if (laid.empty()) return;
    float first = 0.0f, last = -13.0f;
    for (const Drop& d : laid) {
        EXPECT_NEAR(d.at.y, 0.012f, 0.003f) << "flat on the street";
        EXPECT_LT(std::abs(d.at.x), 0.4f) << "on its way from -13 to the player";
        EXPECT_GT(d.at.z, -13.0f);
        EXPECT_LT(d.at.z, z.transform().position().z + 0.1f);
        EXPECT_EQ(d.scale.z > 2.0f * d.scale.x, c.smeared) << "smears run along the way";
        first = std::min(first, d.at.z);
        last = std::max(last, d.at.z);
    }
    EXPECT_LT(first, -10.0f) << "from near where it set off";
    EXPECT_GT(last, -6.0f) << "to near where it stopped";
}

INSTANTIATE_TEST_SUITE_P(Health, WoundedWalk,
                         ::testing::Values(WalkCase{"Unhurt", 0, true, 0, 0, false},
                                           // A drop every 1.5 m over about 11 m.
                                           WalkCase{"Hurt", 30, true, 5, 8, false},
                                           // Twice as many, smeared, at half health or less.
                                           WalkCase{"BadlyHurt", 60, true, 11, 16, true},
                                           WalkCase{"EffectsOff", 60, false, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PoolCase {
    const char* level;
    int fewest, most;
};

class WoundPool : public WoundTrailTest, public ::testing::WithParamInterface<PoolCase> {};

// About 26 m at a drop every 0.75 m: more than Low keeps, fewer than High.
TEST_P(WoundPool, KeepsTheNewestDropsUpToTheGraphicsLevelsShare) {
    prefs.setString("SettingsGraphics", GetParam().level);
    ZedraZombieStateManager& z = woundedChaser(-28.0f, 60);
    seconds(20.0);
    ASSERT_GT(z.transform().position().z, -4.0f);
    const std::vector<Drop> laid = drops();
    EXPECT_GE(int(laid.size()), GetParam().fewest);
    EXPECT_LE(int(laid.size()), GetParam().most);
    if (std::string(GetParam().level) == "Low") {
        for (const Drop& d : laid) EXPECT_GT(d.at.z, -20.0f) << "the oldest were taken up for the newest";
        EXPECT_EQ(engine.find("BloodTrails")->transform().children().size(), laid.size())
            << "no more drops made than it keeps";
    }
}

INSTANTIATE_TEST_SUITE_P(Graphics, WoundPool,
                         ::testing::Values(PoolCase{"Low", 20, 20}, PoolCase{"High", 30, 37}),
                         [](const auto& info) { return std::string(info.param.level); });

TEST_F(WoundTrailTest, ASceneLoadClearsTheDropsAndTheNextLevelBleedsAgain) {
    woundedChaser(-13.0f, 60);
    seconds(4.0);
    ASSERT_FALSE(drops().empty());

    ob::YamlSceneSource fixtures(std::string(OB_SOURCE_DIR) + "/tests/fixtures/scenes");
    engine.scenes().setSource(&fixtures);
    std::string error;
    ASSERT_TRUE(engine.scenes().loadSceneNow("scenes/Empty", error)) << error;
    steps(1);
    EXPECT_EQ(engine.find("BloodTrails"), nullptr);
    EXPECT_TRUE(drops().empty());

    woundedChaser(-13.0f, 60);
    seconds(4.0);
    EXPECT_GE(drops().size(), 3u) << "the next level makes its drops anew";
    engine.scenes().setSource(nullptr);
}

}  // namespace
