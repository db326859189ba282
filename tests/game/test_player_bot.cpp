// The autoplay bot in a level of the real gameplay scene: its health kits, tapped on the HUD.
#include "game/autoplay/player_bot.h"
#include "game/level/pref_keys.h"
#include "player_fixture.h"

using namespace gametest;

namespace {

class Bot : public PlayerLevel {};

TEST_F(Bot, TapsAKitWhenLowAndTheHudShowsOneLeft) {
    struct Case {
        int healthAfterBite, kits;
        bool kitUsed;
    };
    for (Case c : {Case{40, 5, true}, Case{70, 5, false}, Case{40, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "health " << c.healthAfterBite << ", kits " << c.kits);
        enterLevel();
        prefs.setInt(PrefKeys::kTotalHealthKits, c.kits);
        LevelControl::LevelControlInstance()->healthKitsTxt->text = std::to_string(c.kits);
        PlayerBot bot(engine, PlayerBot::Def{});
        frames(30);  // it takes the level in hand
        // A bite as the zombies deal them, so the bot reads it on the health line.
        player->Health.OnDamage(player->Health.currentHealth - c.healthAfterBite);
        ASSERT_EQ(player->Health.currentHealth, c.healthAfterBite);
        frames(int(1.0 / kFrame));
        EXPECT_EQ(prefs.getInt(PrefKeys::kTotalHealthKits), c.kitUsed ? c.kits - 1 : c.kits);
        EXPECT_EQ(player->Health.currentHealth, c.kitUsed ? c.healthAfterBite + 50 : c.healthAfterBite);
        engine.scenes().setSource(nullptr);
        engine.unloadSceneObjects();
        LevelControl::resetStaticsForTests();
        GameGUI_Assigner::resetStaticsForTests();
    }
}

}  // namespace
