// What sits around the player's fight on the real gameplay scene: the minimap camera and its icons, the
// kill lines, the pick-ups a zombie drops, the grenade and the explosive barrel.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "game/extras/pickup.h"
#include "game/extras/powerups_manager.h"
#include "game/extras/throwables_handler.h"
#include "game/level/pref_keys.h"
#include "game/player/gc_ammo_manager.h"
#include "game/player/gc_player_dialogues_manager.h"
#include "game/player/minimap.h"
#include "game/player/weapon_records.h"
#include "player_fixture.h"

using namespace gametest;

namespace {

// Looks at direct children only and keeps child order, so a caller can count the icons and also
// tell the first from the second. An object without icons gives an empty vector.
std::vector<ob::Transform*> iconsOf(ob::GameObject& go) {
    std::vector<ob::Transform*> icons;
    for (ob::Transform* child : go.transform().children())
        if (child->gameObject().name() == "MinimapIcon") icons.push_back(child);
    return icons;
}

TEST_F(PlayerLevel, TheMinimapFollowsThePlayerAndEachZombieCarriesItsIconAlong) {
    enterLevel();
    ob::GameObject* map = engine.find("MinimapCamera");
    ASSERT_NE(map, nullptr);
    EXPECT_FLOAT_EQ(map->getComponent<ob::Camera>()->orthographicSize, 150.0f);
    ASSERT_EQ(iconsOf(player->gameObject()).size(), 1u) << "the player has his icon";

    // A zombie that appears later gets its icon at the next look, and the icon goes where it goes.
    FixtureZombie& z = zombieAhead(8.0f);
    // The zombie is made after the level started, so nothing has given it an icon yet. The 40
    // frames leave room for the minimap's next look, which does not come on every frame.
    frames(40);
    const std::vector<ob::Transform*> icons = iconsOf(z.gameObject());
    ASSERT_EQ(icons.size(), 1u);
    ob::Transform& icon = *icons[0];
    EXPECT_EQ(icon.gameObject().layer(), 16) << "on the Minimap layer, which the main camera does not draw";
    EXPECT_FALSE(ob::Camera::main()->seesLayer(16));
    const ob::Color red = icon.gameObject().getComponent<ob::MeshRenderer>()->drawColor();
    EXPECT_GT(red.r, 0.9f);
    EXPECT_LT(red.g, 0.3f);
    z.transform().setPosition(z.transform().position() + glm::vec3(5.0f, 0.0f, -3.0f));
    frames(1);
    // One frame is enough here, with no new look by the minimap: the icon is a child of the zombie
    // and keeps its place 2 m above it.
    EXPECT_LT(glm::distance(icon.position(), z.transform().position() + glm::vec3(0, 2, 0)), 1e-3f);
    // The same wait that brought the first icon. A look that did not notice the existing one would
    // add a second by now.
    frames(40);
    EXPECT_EQ(iconsOf(z.gameObject()).size(), 1u) << "one icon, however often the minimap looks";

    // The camera: over the player at its own height, looking down, turned with the player's yaw.
    const float height = map->transform().position().y;
    // The move changes x and z by different amounts, so a camera that follows one axis only, or
    // swaps them, fails the checks below.
    player->transform().setPosition(player->transform().position() + glm::vec3(3.0f, 0.0f, 4.0f));
    player->transform().setRotation(ob::eulerToQuat({0.0f, 30.0f, 0.0f}));
    frames(1);
    const glm::vec3 p = player->transform().position(), m = map->transform().position();
    EXPECT_NEAR(m.x, p.x, 1e-3f);
    EXPECT_NEAR(m.z, p.z, 1e-3f);
    EXPECT_FLOAT_EQ(m.y, height);
    EXPECT_NEAR(glm::dot(map->transform().forward(), glm::vec3(0, -1, 0)), 1.0f, 1e-4f);
    // Looking straight down, the camera's forward says nothing about yaw, so the heading is read
    // from its up vector. At a yaw of 30 degrees up is about (0.5, 0, 0.87), and atan2(0.5, 0.87)
    // gives 30 back.
    const glm::vec3 up = map->transform().up();
    EXPECT_NEAR(glm::degrees(std::atan2(up.x, up.z)), 30.0f, 0.1f) << "the map's top is the player's heading";
}

TEST_F(PlayerLevel, AWaveZombieWhoseTagHasTwoEntriesGetsTwoIcons) {
    enterLevel();
    gc_Minimap& minimap = *gc_Minimap::Instance;
    // Adds a second entry for a tag that already has one. Entries are not unique by tag, and each
    // match makes its own icon.
    minimap.MinimapIcons.push_back({"ZedraZombie", {1, 1, 0, 1}, 3.0f});
    ob::GameObject& z = engine.createObject("WaveZombie");
    z.setTag("ZedraZombie");
    minimap.AttachMinimapIconManually(&z.transform());
    const std::vector<ob::Transform*> icons = iconsOf(z);
    ASSERT_EQ(icons.size(), 2u);
    // Icons follow the order of the entries, so index 1 belongs to the entry pushed above and
    // carries its size of 3.
    EXPECT_FLOAT_EQ(icons[1]->localScale().x, 3.0f);
    EXPECT_EQ(icons[0]->localPosition(), glm::vec3(0, 2, 0));
}

TEST_F(PlayerLevel, AKillLinePlaysOnAboutThreeKillsInTenAndNeverOverALineStillPlaying) {
    ob::AudioDef def;
    def.device = ob::AudioDeviceKind::Null;
    ob::AudioSystem audio(engine, def);
    enterLevel();
    gc_PlayerDialoguesManager& voice = *gc_PlayerDialoguesManager::Instance;
    ASSERT_FLOAT_EQ(voice.killsDialogueFrequency, 0.3f);
    ob::AudioSource& source = *voice.DialogueSource;
    EXPECT_EQ(&source.gameObject(), &player->gameObject()) << "the voice comes from the player";
    int lines = 0;
    const int kills = 300;
    for (int k = 0; k < kills; ++k) {
        // Lets the last line end before the next kill. A kill during a line is silent by rule, and
        // counting it would pull the measured share below the real chance. The cap of 120 frames
        // keeps a stuck source from hanging the test.
        for (int wait = 0; wait < 120 && source.isPlaying(); ++wait) frames(1);
        voice.PlayKillsDialogue();
        // Read straight after the call with no frame between, so the source can only be playing
        // because this kill started a line. The bool adds 0 or 1.
        lines += source.isPlaying();
    }
    // At 0.3 about 90 of the 300 kills should speak. The tolerance of 0.07 accepts roughly 69 to
    // 111, a little over two and a half standard deviations either way.
    EXPECT_NEAR(double(lines) / kills, 0.3, 0.07);

    // With the chance at one, luck is out of the test: a kill that starts nothing can only be held
    // back by the line already playing.
    voice.killsDialogueFrequency = 1.0f;
    voice.PlayKillsDialogue();
    ASSERT_TRUE(source.isPlaying());
    int stillPlaying = 0;
    // If each kill restarted the line, the source would never stop. The 600 frame cap ends the
    // loop then, and the check below fails.
    while (source.isPlaying() && stillPlaying < 600) {
        voice.PlayKillsDialogue();  // every kill meanwhile is silent: the first line plays to its end
        frames(1);
        ++stillPlaying;
    }
    EXPECT_LE(stillPlaying, int(0.75 / kFrame)) << "one line's length, not a chain of restarts";
}

class Extras : public PlayerLevel {
protected:
    // Holds the trigger for `n` frames, then leaves it up for 8, so that the next call is a new
    // press and not a continued one.
    void fire(int n) {
        input().pressButton("Fire");
        frames(n);
        input().releaseButton("Fire");
        frames(8);
    }
    /// A copy of the pick-up template at the player's feet (or `ahead` metres in front of him).
    ob::GameObject& drop(const std::string& name, float ahead = 0.0f) {
        std::string error;
        ob::GameObject* t = source.loadTemplate(engine, "templates/pickups/" + name, error);
        EXPECT_NE(t, nullptr) << error;
        glm::vec3 at = player->transform().position() + glm::vec3(0, 1, 0);
        // The offset runs along the world's +z, whatever way the player faces.
        at += glm::vec3(0, 0, ahead);
        return engine.instantiate(*t, at, glm::quat(1, 0, 0, 0));
    }
};

TEST_F(Extras, WalkingOverAPickUpGivesWhatItHoldsOnceAndSaysSo) {
    enterLevel();
    const int spare = gc_AmmoManager::Instance->currentWeaponTotalAmmo;
    const int kits = prefs.getInt(PrefKeys::kTotalHealthKits);
    ThrowablesHandler& grenades = *ThrowablesHandler::Instance;
    // A fixed start, so that the pick-up below has to bring the count to exactly 2.
    grenades.grenades = 1;

    // Held through a Ref because taking the box destroys it. The Ref then tests false, where a
    // plain reference would dangle.
    ob::Ref<ob::GameObject> box = &drop("AmmoBox");
    frames(3);
    EXPECT_FALSE(box) << "taken";
    EXPECT_EQ(gc_AmmoManager::Instance->currentWeaponTotalAmmo, spare + 30);
    // The label reads loaded rounds, a slash, then the spare ones: with 12 loaded and 90 spare
    // before the box it must show "12/120".
    EXPECT_EQ(LevelControl::LevelControlInstance()->playerWeaponAmmoTxt->text,
              std::to_string(gc_AmmoManager::Instance->currentWeaponCurrentAmmo) + "/" +
                  std::to_string(spare + 30));
    EXPECT_EQ(traced("pickup ammo"), 1);

    drop("HealthKit");
    frames(3);
    EXPECT_EQ(prefs.getInt(PrefKeys::kTotalHealthKits), kits + 1);
    EXPECT_EQ(LevelControl::LevelControlInstance()->healthKitsTxt->text, std::to_string(kits + 1));
    EXPECT_EQ(traced("pickup healthkit"), 1);

    ob::GameObject& grenade = drop("GrenadePickup");
    grenade.getComponent<Pickup>()->appearChance = 1.0f;  // a placed one, not a maybe-drop
    frames(3);
    EXPECT_EQ(grenades.grenades, 2);
    EXPECT_EQ(traced("pickup grenade"), 1);
}

TEST_F(Extras, EachPowerUpPickUpSwitchesItsPowerUpOn) {
    enterLevel();
    // The template, the kind and the name in the trace are spelled differently, as in
    // Powerup_Speed, SpeedBoost and "speed", so each row ties the three together.
    struct Case {
        const char* pickup;
        PowerupKind kind;
        const char* name;
    };
    for (Case c : {Case{"Powerup_Invincibility", PowerupKind::Invincibility, "invincibility"},
                   Case{"Powerup_Speed", PowerupKind::SpeedBoost, "speed"},
                   Case{"Powerup_Damage", PowerupKind::DamageMultiplier, "damage"},
                   Case{"Powerup_InfiniteAmmo", PowerupKind::InfiniteAmmo, "infiniteammo"}}) {
        SCOPED_TRACE(c.pickup);
        ob::GameObject& orb = drop(c.pickup);
        // Set before the first frame runs, so the drop makes its choice with this value and the
        // test does not depend on luck.
        orb.getComponent<Pickup>()->appearChance = 1.0f;
        frames(3);
        EXPECT_TRUE(PowerupsManager::Instance->of(c.kind).active());
        EXPECT_EQ(traced(std::string("pickup ") + c.name), 1);
        EXPECT_EQ(traced(std::string("powerup ") + c.name + " on"), 1);
        ob::GameObject* label = engine.find("Powerups");
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->transform()
                        .find(PowerupsManager::Instance->of(c.kind).hudLabel)
                        ->gameObject()
                        .activeSelf())
            << "shown on the HUD";
    }
    EXPECT_EQ(traced("pickup ammo"), 0) << "infinite ammunition is not the ammunition box";
}

TEST_F(Extras, AMaybeDropThatMissesIsGoneAndTheLoudPlayersSensorPicksNothingUp) {
    enterLevel();
    // Four metres off, out of the player's reach, so if it disappears it is because its chance
    // missed and not because he took it.
    ob::GameObject& missed = drop("Powerup_Speed", 4.0f);
    missed.getComponent<Pickup>()->appearChance = 0.0f;
    ob::Ref<ob::GameObject> gone = &missed;
    frames(2);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(PowerupsManager::Instance->of(PowerupKind::SpeedBoost).active());

    // Firing widens the awareness sensor (a trigger under the player) to 20 m: it is not his body.
    ob::Ref<ob::GameObject> box = &drop("AmmoBox", 6.0f);
    input().pressButton("Fire");
    frames(20);
    input().releaseButton("Fire");
    EXPECT_TRUE(box);
    EXPECT_EQ(traced("pickup "), 0);
}

}  // namespace

namespace {

TEST_F(Extras, TheGrenadeControlThrowsOneAndItsBlastKillsTheNearAsRagdollsAndSparesTheFar) {
    enterLevel();
    ThrowablesHandler& throwables = *ThrowablesHandler::Instance;
    const int carried = throwables.grenades;
    press("Throwables");
    EXPECT_EQ(throwables.grenades, carried - 1);
    EXPECT_EQ(LevelControl::LevelControlInstance()->throwablesAmmoTxt->text, std::to_string(carried - 1));
    EXPECT_NE(engine.find("Grenade(Clone)"), nullptr) << "thrown from the camera";

    // A grenade at rest between a near and a far zombie.
    FixtureZombie& near = zombieAhead(10.0f);
    FixtureZombie& far = zombieAhead(10.0f, 12.0f);
    std::string error;
    ob::GameObject* grenade = source.loadTemplate(engine, "templates/weapons/Grenade", error);
    ASSERT_NE(grenade, nullptr) << error;
    // Placed by hand, so the blast's centre is known and does not hang on where the thrown grenade
    // came to rest.
    engine.instantiate(*grenade, near.transform().position() + glm::vec3(1.5f, 0.0f, 0.0f),
                       glm::quat(1, 0, 0, 0));
    frames(int(2.2 / kFrame));
    EXPECT_EQ(near.ragdolls, 1);
    EXPECT_TRUE(far.taken.empty() && far.ragdolls == 0);
}

TEST_F(Extras, AShotBarrelBlowsUpAndHurtsWhatStandsNearIt) {
    enterLevel();
    std::string error;
    ob::GameObject* barrelTemplate = source.loadTemplate(engine, "templates/level/ExplosiveBarrel", error);
    ASSERT_NE(barrelTemplate, nullptr) << error;
    // Set 1.5 m to the side, out of the line of fire but close to the barrel, so that the blast
    // and not a bullet reaches it.
    FixtureZombie& z = zombieAhead(8.0f, 1.5f);
    const ob::Transform& eye = ob::Camera::main()->transform();
    glm::vec3 ahead = eye.forward();
    // Flattened before it is normalised, so the barrel stands a full 8 m away on the level
    // whatever the camera's pitch. Without the normalising, a pitch of 30 degrees would shorten
    // that to about 6.9 m.
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    glm::vec3 at = eye.position() + ahead * 8.0f;
    at.y -= 0.45f;  // its middle in the crosshair (standing on a crate, say)
    ob::Ref<ob::GameObject> barrel = &engine.instantiate(*barrelTemplate, at, glm::quat(1, 0, 0, 0));
    // Fires until the barrel's Ref empties, at most 40 times, so the test does not fix how many
    // hits the barrel takes.
    for (int i = 0; i < 40 && barrel; ++i) fire(8);
    EXPECT_FALSE(barrel) << "broken";
    EXPECT_GE(traced("shot Handgun hit ExplosiveBarrel(Clone) Destructible none"), 1);
    EXPECT_TRUE(z.ragdolls == 1 || z.total() > 0) << "the blast reached the zombie beside it";
}

}  // namespace

namespace {

TEST_F(Extras, APowerUpStillOnShowsOnTheHudMadeAfterAResume) {
    enterLevel();
    // Switched on before the pause, so the HUD made on resume has missed the moment and must ask
    // for the current state.
    PowerupsManager::Instance->Activate(PowerupKind::SpeedBoost);
    frames(1);
    press("PauseBtn");
    EXPECT_TRUE(waitFor("Pause_GUI(Clone)", 1.0));
    press("ResumeBtn");
    ASSERT_TRUE(waitFor("Gameplay_GUI(Clone)", 1.0));
    frames(2);
    // Looked up only after the resume: the panel of the first HUD went away with that HUD.
    ob::GameObject* panel = engine.find("Powerups");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->transform().find("SpeedLabel")->gameObject().activeSelf());
}

}  // namespace
