// The player's health and weapons on the real gameplay scene: bites and their feedback, kits, falls,
// death to the fail banner; the firearms' rounds, rate, reload and empty click, automatic fire, head
// shots and body kills on a fixture zombie, the iron sight, switching, and the Axe.
#include "engine/core/math.h"
#include "engine/render/point_light.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/extras/powerups_manager.h"
#include "game/level/pref_keys.h"
#include "game/player/gc_ammo_manager.h"
#include "game/player/weapon_handler.h"
#include "game/player/weapon_melee.h"
#include "game/player/weapon_shooter.h"
#include "game/screens/hit_marker.h"
#include "player_fixture.h"

using namespace gametest;

namespace {

// Shared helpers for the combat tests. They read live scene objects through the player and the
// ammo singleton without a null check, so a test calls enterLevel() before using any of them. Time
// moves when a test runs frames: fire() and equip() step the engine themselves, while gun(),
// ammo() and ammoText() just look at the current state.
class Combat : public PlayerLevel {
protected:
    gc_AmmoManager& ammo() { return *gc_AmmoManager::Instance; }
    WeaponHandler& handler() { return *player->gameObject().getComponent<WeaponHandler>(); }
    // Finds the shooter on the weapon now out. The result is null when no weapon is out
    // (outWeapon() below zero) or when that weapon's object carries no WeaponShooter, so it suits
    // the firearm tests. Ask again after a switch, since the pointer belongs to one weapon.
    WeaponShooter* gun() {
        const int out = handler().outWeapon();
        ob::Transform* t = out >= 0 ? handler().Weapons[out].WeaponObject.get() : nullptr;
        return t ? t->gameObject().getComponent<WeaponShooter>() : nullptr;
    }
    /// Holds the fire button for `n` frames, then lets go.
    void fire(int n) {
        // The release gets a frame of its own so the game sees the button go up before the next
        // call presses it. A call therefore runs n + 1 frames: fire(1) takes two.
        input().pressButton("Fire");
        frames(n);
        input().releaseButton("Fire");
        frames(1);
    }
    std::string ammoText() { return LevelControl::LevelControlInstance()->playerWeaponAmmoTxt->text; }
    /// Switches until the named weapon is out.
    void equip(const std::string& name) {
        // Six steps are enough to come round to the start, as the Axe, last in the list, has index
        // 4. The max with 0 keeps the index valid while no weapon is out.
        for (int i = 0; i < 6 && handler().Weapons[std::max(0, handler().outWeapon())].WeaponName != name;
             ++i) {
            handler().TryEquipNextWeapon();
            // Gives the switch time to finish before the loop reads which weapon is out.
            frames(60);
        }
        // ASSERT_EQ leaves the function it stands in with a plain return, so this helper has to
        // return void.
        ASSERT_EQ(handler().Weapons[handler().outWeapon()].WeaponName, name);
    }
};

// The hits add up over the test: 100 - 20 = 80, then 80 - 5 = 75, which the HUD text shows at the
// end. engine.find() gives null for an indicator that has switched itself off, so the same lookup
// proves both that it shows and that it goes away.
TEST_F(Combat, ABiteHurtsShakesFlashesAndShowsAnIndicatorThatGoesAway) {
    enterLevel();
    player->Health.OnDamage(20);
    frames(2);
    EXPECT_EQ(player->Health.currentHealth, 80);
    EXPECT_EQ(traced("player health 80"), 1);
    ob::GameObject* indicator = engine.find("DamageIndicator1");
    ASSERT_NE(indicator, nullptr) << "the first indicator shows";
    EXPECT_GT(engine.find("DamageVignett")->getComponent<ob::ui::CanvasGroup>()->alpha, 0.0f);
    frames(60);
    EXPECT_EQ(engine.find("DamageIndicator1"), nullptr) << "it switched itself off";
    EXPECT_FLOAT_EQ(engine.find("DamageVignett")->getComponent<ob::ui::CanvasGroup>()->alpha, 0.0f);
    player->Health.OnDamage(5);
    frames(1);
    EXPECT_NE(engine.find("DamageIndicator1"), nullptr) << "so the next hit shows one again";
    frames(240);
    EXPECT_EQ(LevelControl::LevelControlInstance()->playerHealthTxt->text, "75%");
}

// The feedback in play, and the settings screen's EFFECTS toggle turning it off: a bite shakes the view
// and reddens the screen's edges; a shot on a zombie kicks the view, sprays blood and flashes the hit
// marker. With the toggle off none of these shows, while the hit itself still lands.
TEST_F(Combat, TheEffectsToggleTurnsShakeRedEdgesBloodAndTheHitMarkerOff) {
    enterLevel();
    CameraController& view = *player->camController;
    struct Seen {
        float shake = 0.0f;  // degrees the view strays from where the look points
        float red = 0.0f;
        float marker = 0.0f;
        bool blood = false;
    };
    // Keeps the strongest value of each effect over n frames. The effects fade, so one look at the
    // end could miss them. Calls add to what `seen` already holds, which lets one Seen cover the
    // held frame and the frames after the release.
    const auto watch = [&](Seen& seen, int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            // The direction the look angles alone would give. The real view's angle away from it
            // is the shake, so turning the look itself does not count.
            const glm::vec3 look =
                ob::eulerToQuat({view.currentXRot, view.currentYRot + view.StartingAngle, 0.0f}) *
                glm::vec3(0, 0, 1);
            const float d = glm::dot(view.transform().forward(), look);
            // Rounding can push the dot product of two unit vectors just above 1, where acos gives
            // NaN; the min prevents that.
            seen.shake = std::max(seen.shake, glm::degrees(std::acos(std::min(1.0f, d))));
            if (ob::GameObject* edges = engine.find("DamageVignett"))  // the HUD is made anew on a resume
                seen.red = std::max(seen.red, edges->getComponent<ob::ui::CanvasGroup>()->alpha);
            if (HitMarker* m = engine.findObjectOfType<HitMarker>())
                seen.marker = std::max(seen.marker, m->strength());
            seen.blood = seen.blood || engine.find("BloodHit(Clone)");
        }
    };
    // One bite, then one shot at a fresh zombie, watched apart so that each effect can be told to
    // its cause. The 40 frames after the bite let its shake and red edges die down before the shot
    // is measured. It runs once with the effects on and once with them off.
    const auto biteAndShoot = [&] {
        Seen bite, shot;
        player->Health.OnDamage(5);  // what a zombie's bite calls
        watch(bite, 40);
        FixtureZombie& z = zombieAhead(6.0f);
        // Does by hand what fire(1) does, because fire() would run the frame of the shot without
        // watching it.
        input().pressButton("Fire");
        watch(shot, 1);
        input().releaseButton("Fire");
        watch(shot, 30);
        EXPECT_EQ(z.taken.size(), 1u) << "the shot lands either way";
        // The next run puts its own zombie at the same distance, so this one must not stay in the
        // line of fire.
        engine.destroy(z.gameObject());
        frames(60);
        return std::pair{bite, shot};
    };

    const auto [bite, shot] = biteAndShoot();
    EXPECT_GT(bite.shake, 0.08f);
    EXPECT_GT(bite.red, 0.5f);
    EXPECT_GT(shot.shake, 0.08f);
    EXPECT_TRUE(shot.blood);
    EXPECT_GT(shot.marker, 0.5f);

    // The toggle is reached as a player would reach it: pause, settings, toggle, close, resume.
    // Each wait is an assertion because the next press needs a button on the screen being waited
    // for.
    press("PauseBtn");
    ASSERT_TRUE(waitFor("Pause_GUI(Clone)", 1.0));
    press("SettingsBtn");
    ASSERT_TRUE(waitFor("Settings_GUI(Clone)", 1.0));
    press("EffectsToggle");
    EXPECT_EQ(prefs.getString(PrefKeys::kSettingsEffects), "False");
    press("CloseBtn");
    ASSERT_TRUE(waitFor("Pause_GUI(Clone)", 1.0));
    press("ResumeBtn");
    ASSERT_TRUE(waitFor("Gameplay_GUI(Clone)", 1.0));
    frames(60);

    const auto [quietBite, quietShot] = biteAndShoot();
    // The limit comes from float precision: a dot product one step below 1 (about 6e-8) already
    // reads as 0.02 degrees, and two steps as 0.028. Real shake has to pass 0.08 above, so the two
    // cannot be confused.
    EXPECT_LT(quietBite.shake, 0.03f) << "no more than rounding";
    EXPECT_EQ(quietBite.red, 0.0f);
    EXPECT_LT(quietShot.shake, 0.03f);
    EXPECT_FALSE(quietShot.blood);
    EXPECT_EQ(quietShot.marker, 0.0f);
}

// Invincibility blocks the loss of health but not the feedback, so the indicator must still
// appear. Running eleven seconds outlasts the powerup, and its end is traced once.
TEST_F(Combat, AnInvinciblePlayerLosesNothingButStillFeelsTheHit) {
    enterLevel();
    PowerupsManager::Instance->Activate(PowerupKind::Invincibility);
    player->Health.OnDamage(30);
    frames(1);
    EXPECT_EQ(player->Health.currentHealth, 100);
    EXPECT_NE(engine.find("DamageIndicator1"), nullptr);
    EXPECT_EQ(traced("powerup invincibility on"), 1);
    frames(int(11.0 / kFrame));
    EXPECT_EQ(traced("powerup invincibility off"), 1);
}

TEST_F(Combat, HealthKitsHealUpToTheMaximumAndNoneLeftDoesNothing) {
    struct Case {
        int health, amount, kits, expected, kitsAfter;
    };
    // The cases in turn: a plain heal, 30 + 50 = 80; a heal cut at the maximum, 30 + 100 giving
    // 100; a kit used at full health, which is still spent; and no kits, where neither health nor
    // the count moves below zero or up.
    for (Case c : {Case{30, 50, 5, 80, 4}, Case{30, 100, 5, 100, 4}, Case{100, 50, 2, 100, 1},
                   Case{30, 50, 0, 30, 0}}) {
        SCOPED_TRACE(testing::Message() << c.health << " + " << c.amount << " with " << c.kits << " kits");
        enterLevel();
        player->Health.currentHealth = c.health;
        prefs.setInt(PrefKeys::kTotalHealthKits, c.kits);
        player->HealthkitPickup(c.amount);
        frames(1);
        EXPECT_EQ(player->Health.currentHealth, c.expected);
        EXPECT_EQ(prefs.getInt(PrefKeys::kTotalHealthKits), c.kitsAfter);
        // Takes the level down by hand because the loop enters it again within one test. The scene
        // objects go first, then the statics that LevelControl and GameGUI_Assigner keep between
        // levels, so the next case starts from a new level.
        engine.scenes().setSource(nullptr);
        engine.unloadSceneObjects();
        LevelControl::resetStaticsForTests();
        GameGUI_Assigner::resetStaticsForTests();
    }
}

// The test sets the health but not the kits, so the 4 at the end also shows that the level starts
// with five. Health goes from 30 to 30 + 50 = 80.
TEST_F(Combat, TheHudKitsControlUsesAKitOfFifty) {
    enterLevel();
    player->Health.currentHealth = 30;
    press("HealthKits");
    EXPECT_EQ(player->Health.currentHealth, 80);
    EXPECT_EQ(LevelControl::LevelControlInstance()->healthKitsTxt->text, "4");
}

TEST_F(Combat, FallsHurtOnlyFromTwoSecondsInTheAir) {
    enterLevel();
    // The expected values fit 25 points per second in the air with the fraction dropped: 2.0 s
    // gives 50, and 2.5 s gives 62.5, so 62. Below two seconds the result is 0, not a smaller
    // share.
    for (auto [airborne, damage] : {std::pair{1.9f, 0}, {2.0f, 50}, {2.5f, 62}}) {
        SCOPED_TRACE(airborne);
        // Refilled for each row; otherwise the losses would add up, and 50 followed by 62 would be
        // more than the player has.
        player->Health.currentHealth = 100;
        player->Health.CalculateFallDamage(airborne);
        EXPECT_EQ(100 - player->Health.currentHealth, damage);
    }
}

TEST_F(Combat, DeathEndsTheSlowMotionStopsThePlayerAndLeadsToTheFailBannerOnce) {
    enterLevel();
    // Slow motion is set beforehand so that the check for a scale of 1 proves that death itself
    // restores normal speed.
    engine.time().setTimeScale(0.5f);
    player->Health.OnDamage(100);
    EXPECT_EQ(traced("player death"), 1);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_FALSE(player->enabled());
    EXPECT_FALSE(player->camController->enabled());
    frames(10);
    EXPECT_EQ(traced("raise ResponseFail"), 0) << "the fail channel waits 500 ms";
    // Calls the feedback directly, without new damage. The killing hit is the first of the level,
    // so feedback for this one would show as the second indicator.
    player->TakeDamageEffect();  // a bite during the death camera
    frames(1);
    EXPECT_EQ(engine.find("DamageIndicator2"), nullptr) << "no feedback while the death camera runs";
    frames(30);
    EXPECT_EQ(traced("raise ResponseFail"), 1);
    EXPECT_TRUE(waitFor("FailResponse_GUI(Clone)", 1.0));
    // Waits well past the banner to show that the fail event is not raised again.
    frames(120);
    EXPECT_EQ(traced("raise ResponseFail"), 1);
}

// traced() counts over the whole test, so the totals include earlier shots: the 4 after the long
// hold contains the first single shot, and the same 4 during the reload means no new one. The
// rounds follow: 12 - 4 = 8 loaded, then a reload moves 4 from the spare, giving 12 and 60 - 4 =
// 56.
TEST_F(Combat, TheHandgunCountsItsRoundsFiresAtItsRateAndReloadsFromTheSpare) {
    enterLevel();
    EXPECT_GE(traced("weapon equip Handgun"), 1);
    EXPECT_EQ(ammoText(), "12/60");
    fire(1);
    EXPECT_EQ(traced("weapon fire Handgun ammo 11/60"), 1) << "the first shot goes at once";
    // Its recoil clip lasts 0.25 s, so the handgun fires four rounds a second however long fire is held.
    fire(59);
    EXPECT_EQ(traced("weapon fire Handgun"), 4);
    EXPECT_EQ(ammoText(), "8/60");
    input().pressButton("Reload");
    frames(1);
    input().releaseButton("Reload");
    frames(1);
    EXPECT_EQ(traced("weapon reload Handgun"), 1);
    EXPECT_EQ(ammoText(), "12/56") << "the counts change at the reload's start";
    EXPECT_TRUE(ammo().isReloading);
    fire(10);
    EXPECT_EQ(traced("weapon fire Handgun"), 4) << "no shot while the reload runs";
    frames(120);
    EXPECT_FALSE(ammo().isReloading);
    fire(1);
    EXPECT_EQ(traced("weapon fire Handgun ammo 11/56"), 1);
}

TEST_F(Combat, TheReloadRuleFillsTheMagazineFromWhatIsLeft) {
    enterLevel();
    struct Case {
        int loaded, spare, loadedAfter, spareAfter;
    };
    // A reload moves the smaller of the room in the magazine and the spare rounds, so the sum
    // stays the same. With 3 loaded and 20 spare, 12 - 3 = 9 move, leaving 12 and 11; with 5
    // spare, all 5 move, leaving 8 and 0. A full magazine takes none.
    for (Case c : {Case{12, 20, 12, 20}, Case{3, 20, 12, 11}, Case{3, 9, 12, 0}, Case{3, 5, 8, 0},
                   Case{0, 10, 10, 0}}) {
        SCOPED_TRACE(testing::Message() << c.loaded << " loaded, " << c.spare << " spare");
        // Just the manager's counts are set here. The gun holds its own copy, and the checks on
        // shooterProperties below prove that ReloadAmmo() writes the new counts to it as well.
        ammo().currentWeaponCurrentAmmo = c.loaded;
        ammo().currentWeaponTotalAmmo = c.spare;
        EXPECT_EQ(ammo().ReloadAmmo(), c.loadedAfter);
        EXPECT_EQ(ammo().currentWeaponTotalAmmo, c.spareAfter);
        EXPECT_EQ(gun()->shooterProperties.currentAmmo, c.loadedAfter);
        EXPECT_EQ(gun()->shooterProperties.totalAmmo, c.spareAfter);
    }
}

TEST_F(Combat, AnEmptyGunClicksAndReloadsOnceAndWithNothingLeftJustClicks) {
    enterLevel();
    // The manager and the gun each hold a count, so both are emptied to keep them in agreement.
    ammo().currentWeaponCurrentAmmo = gun()->shooterProperties.currentAmmo = 0;
    fire(2);
    EXPECT_EQ(traced("weapon fire"), 0);
    EXPECT_EQ(traced("weapon reload Handgun"), 1) << "pulling the trigger on an empty magazine reloads";
    // Lets the reload run out, so that the next trigger pull meets an idle gun and not one still
    // reloading.
    frames(150);
    ammo().currentWeaponCurrentAmmo = gun()->shooterProperties.currentAmmo = 0;
    ammo().currentWeaponTotalAmmo = gun()->shooterProperties.totalAmmo = 0;
    // Writing the counts directly does not go through the game's own firing or reloading, so the
    // HUD text is refreshed here before it is compared.
    ammo().SetAmmoUI();
    fire(30);
    EXPECT_EQ(traced("weapon fire"), 0);
    EXPECT_EQ(traced("weapon reload"), 1);
    EXPECT_EQ(ammoText(), "0/0");
}

TEST_F(Combat, AHeadShotKillsAtOnceForFiveHundredAndABodyKillPaysOneHundred) {
    enterLevel();
    FixtureZombie& z = zombieAhead(6.0f);
    // Payments are checked as differences from a starting value, so cash already in the prefs does
    // not matter.
    const int cash = prefs.getInt(PrefKeys::kGameCash);
    fire(1);
    frames(2);
    ASSERT_EQ(z.taken.size(), 1u);
    EXPECT_EQ(z.taken[0], 1000);
    EXPECT_EQ(traced("shot Handgun hit Head headshot head"), 1);
    // Should it fall as a ragdoll, the shot throws it back along the view from the head it struck.
    const ob::Transform& eye = ob::Camera::main()->transform();
    // A dot product above 0.99 between unit vectors allows about 8 degrees between the push and
    // the view.
    EXPECT_GT(glm::dot(z.pushes[0].direction, eye.forward()), 0.99f);
    EXPECT_LT(glm::distance(z.pushes[0].point, z.transform().find("Head")->position()), 0.3f);
    EXPECT_EQ(z.pushes[0].impulse, gun()->addForceProperties.deathPush);
    EXPECT_GT(z.pushes[0].impulse, 0.0f);
    EXPECT_EQ(prefs.getInt(PrefKeys::kGameCash) - cash, 500);
    fire(20);
    EXPECT_EQ(z.taken.size(), 1u) << "a dying zombie takes nothing more";
    EXPECT_EQ(prefs.getInt(PrefKeys::kGameCash) - cash, 500);

    engine.destroy(z.gameObject());
    frames(1);
    FixtureZombie& body = zombieAhead(6.0f);
    // Raised, with its head out of the way: the shots meet the body.
    body.transform().setPosition(body.transform().position() + glm::vec3(0.0f, 0.5f, 0.0f));
    body.transform().find("Head")->setLocalPosition({0, 5, 0});
    // The colliders must follow the moved transforms before the next shot is tested against them.
    ob::Physics::syncTransforms();
    // Body hits deal 25 to 39, so 30 health takes one or two shots: two deal at least 50. The
    // payment must be 100 either way, which shows that the kill pays and a wounding hit adds
    // nothing.
    body.health = 30;
    const int before = prefs.getInt(PrefKeys::kGameCash);
    // Stops at the death; the limit of 20 keeps the loop finite if the shots miss.
    for (int i = 0; i < 20 && !body.dead; ++i) fire(15);
    ASSERT_TRUE(body.dead);
    for (int d : body.taken) {
        EXPECT_GE(d, 25);
        EXPECT_LT(d, 40) << "a body hit rolls from minDamage up to maxDamage - 1";
    }
    frames(2);
    EXPECT_EQ(prefs.getInt(PrefKeys::kGameCash) - before, 100);
}

// Auto fire is seen through Inputs.shootInput. With the zombie in the crosshair it stays false in
// manual mode and turns true once isManualFire is cleared. After the look turns by 90 degrees it
// must drop again, although the fire button is held.
TEST_F(Combat, AutoFireShootsOnlyWhileTheCrosshairIsOnAZombieAndOnlyInAutoMode) {
    enterLevel();
    zombieAhead(8.0f);  // its 10 m sensor sphere holds the player: the aim test must see through it
    frames(3);
    EXPECT_FALSE(player->Inputs.shootInput) << "manual mode leaves firing to the player";
    LevelControl::isManualFire = false;
    frames(30);
    EXPECT_TRUE(player->Inputs.shootInput);
    EXPECT_GE(traced("weapon fire Handgun"), 1);
    player->camController->yRot += 90.0f;  // look away, still holding fire
    input().pressButton("Fire");
    frames(30);
    EXPECT_FALSE(player->Inputs.shootInput) << "off a zombie, auto fire stops even with fire held";
}

TEST_F(Combat, TheIronSightZoomsSlowsAndReturns) {
    enterLevel();
    WeaponShooter& handgun = *gun();
    const glm::vec3 hip = handgun.transform().localPosition();
    input().pressButton("Ironsight");
    // Aiming halves the time scale, so 0.25 s of game time takes 0.5 s of frames.
    frames(40);  // 0.25 s of half-speed time and a little more
    // canTween is false while the sight is up and true again once the gun is back at the hip.
    EXPECT_FALSE(handgun.ironSightProperties.canTween);
    EXPECT_NEAR(glm::length(handgun.transform().localPosition() - handgun.ironSightProperties.tweenPosition),
                0.0f, 1e-4f);
    EXPECT_NEAR(ob::Camera::main()->fieldOfView, 50.0f, 2.0f);
    EXPECT_NEAR(engine.time().timeScale(), 0.5f, 0.05f);
    input().releaseButton("Ironsight");
    frames(60);
    EXPECT_TRUE(handgun.ironSightProperties.canTween);
    EXPECT_NEAR(glm::length(handgun.transform().localPosition() - hip), 0.0f, 1e-4f);
    EXPECT_NEAR(engine.time().timeScale(), 1.0f, 0.05f);
}

TEST_F(Combat, TheWheelAndTheButtonsSwitchWeaponsRoundTheList) {
    enterLevel();
    // The wheel is set for a single frame and then zeroed, so that it counts as one step. The
    // following frames let the switch finish before the weapon is read.
    input().setAxis("Mouse ScrollWheel", 0.1f);
    frames(1);
    input().setAxis("Mouse ScrollWheel", 0.0f);
    frames(60);
    EXPECT_EQ(traced("weapon equip M14 Sniper"), 1);
    EXPECT_EQ(LevelControl::weaponNumber, 1);
    input().setAxis("Mouse ScrollWheel", -0.1f);
    frames(1);
    input().setAxis("Mouse ScrollWheel", 0.0f);
    frames(60);
    EXPECT_EQ(handler().Weapons[handler().outWeapon()].WeaponName, "Handgun");
    // The Handgun is first in the list, so a step back from it has to wrap round to the last
    // entry.
    input().setAxis("Mouse ScrollWheel", -0.1f);
    frames(1);
    input().setAxis("Mouse ScrollWheel", 0.0f);
    frames(60);
    EXPECT_EQ(handler().Weapons[handler().outWeapon()].WeaponName, "Axe")
        << "back from the first is the last";
}

TEST_F(Combat, TheAxeSwingsOncePerClipAndRollsItsDamageInsideItsBounds) {
    enterLevel();
    equip("Axe");
    EXPECT_EQ(engine.find("currentWeaponCurrentAmmoText")->getComponent<ob::ui::Graphic>()->color.a, 0.0f)
        << "a melee weapon hides the counts";
    FixtureZombie& z = zombieAhead(1.5f);
    // Enough health to outlive every swing, since a dead zombie would record no further hits.
    z.health = 100000;
    input().pressButton("Fire");
    // With 0.9 s clips, swings start at 0, 0.9 and 1.8 s. The third may or may not land in this
    // count, hence the range of two to three; the frames after the release let a swing already
    // begun finish.
    frames(int(2.0 / kFrame));  // the clips last 0.9 s: two or three swings, the first at once
    input().releaseButton("Fire");
    frames(60);
    EXPECT_GE(z.taken.size(), 2u);
    EXPECT_LE(z.taken.size(), 3u);
    WeaponMelee& axe = *handler().Weapons[4].WeaponObject->gameObject().getComponent<WeaponMelee>();
    for (const HitPush& push : z.pushes) {
        EXPECT_GT(glm::dot(push.direction, ob::Camera::main()->transform().forward()), 0.99f)
            << "a swing pushes along the view";
        EXPECT_EQ(push.impulse, axe._MeleeAttack.deathPush);
    }
    // The rolls join the real hits, so both are held to the same bounds. There are 26 values from
    // 35 to 60, and 2000 even rolls leave practically no chance that either end is missing. Unlike
    // the firearm's roll, this one includes its upper bound.
    for (int i = 0; i < 2000; ++i) z.taken.push_back(axe.rollDamage());
    const auto [lo, hi] = std::minmax_element(z.taken.begin(), z.taken.end());
    EXPECT_EQ(*lo, 35);
    EXPECT_EQ(*hi, 60) << "both bounds can come up";
}

}  // namespace

namespace {

// A fire tap shows the muzzle flash, with its light on the street, and the `weapon fire` line in the frame
// it lands in or the next; the light is out a moment later.
TEST_F(Combat, AFireTapShotsByTheNextFrameFromTouchMouseClickAndMouseButton) {
    enum class Source { Touch, RigClick, MouseButton };
    for (Source source : {Source::Touch, Source::RigClick, Source::MouseButton}) {
        SCOPED_TRACE(int(source));
        enterLevel();
        WeaponShooter& handgun = *gun();
        ob::ParticleEffect* flash = handgun.muzzleProperties.flash.get();
        ASSERT_NE(flash, nullptr);
        const ob::PointLight* light = flash->gameObject().getComponent<ob::PointLight>();
        ASSERT_NE(light, nullptr);
        // Asks the light for its brightness at the current engine time, so the answer changes as
        // frames run.
        const auto lit = [&] { return light->brightness(engine.time().time) > 0.0f; };
        EXPECT_FALSE(lit());
        // Stopped first, so that a playing flash later can be put down to this tap.
        flash->stop();
        const glm::vec2 fire = centreOf("FireBtn");
        if (source == Source::RigClick) {
            // The click goes through the rig's button at the cursor's position, so the cursor is
            // freed and given one frame to take effect before the press.
            player->camController->hideCursor = false;  // a free cursor clicks the rig
            frames(1);
        }
        // Empties the trace so that shots from the sources tried before are not counted.
        trace.str("");
        // The input is set before any frame runs, so the first pass of the loop, k = 0, is the
        // tap's own frame. The touch's number must match the one lifted below.
        if (source == Source::Touch) input().touchDown(4, fire);
        if (source == Source::RigClick) input().setMousePosition(fire);
        if (source == Source::RigClick) input().pressKey(ob::KeyCode::Mouse0);
        if (source == Source::MouseButton) input().pressButton("Fire");  // the left button, as mapped
        int late = -1;                                                   // frames after the tap's own frame
        for (int k = 0; k < 5 && late < 0; ++k) {
            frames(1);
            // The trace line, the playing flash and the light must all be there in the same frame;
            // `late` keeps the first such frame and stays -1 if none comes within five.
            if (traced("weapon fire Handgun") > 0 && flash->isPlaying() && lit()) late = k;
        }
        if (source == Source::Touch) input().touchUp(4);
        if (source == Source::RigClick) input().releaseKey(ob::KeyCode::Mouse0);
        if (source == Source::MouseButton) input().releaseButton("Fire");
        frames(12);
        EXPECT_FALSE(lit()) << "the flash's light is brief";
        std::printf("input to shot, %s: frame f + %d\n",
                    source == Source::Touch      ? "touch"
                    : source == Source::RigClick ? "mouse click on the rig"
                                                 : "mouse button",
                    late);
        EXPECT_GE(late, 0) << "it fired";
        EXPECT_LE(late, 1) << "in frame f + 1 at the latest";
        engine.scenes().setSource(nullptr);
        engine.unloadSceneObjects();
        LevelControl::resetStaticsForTests();
        GameGUI_Assigner::resetStaticsForTests();
    }
}

}  // namespace

namespace {

TEST_F(Combat, ShotsLeaveHolesInAWallAndThrowCasingsThatFallAndGoFromAPool) {
    enterLevel();
    const ob::Transform& eye = ob::Camera::main()->transform();
    glm::vec3 ahead = eye.forward();
    // Flattened to the horizontal so the wall stands upright, then normalized again so that the
    // factor 5 below is a true distance.
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    ob::GameObject& wall = engine.createObject("Wall");
    wall.setTag("Untagged");
    wall.transform().setPosition(eye.position() + ahead * 5.0f);
    wall.transform().setRotation(ob::lookRotation(ahead));
    wall.addComponent<ob::BoxCollider>().size = {4.0f, 4.0f, 0.2f};
    ob::Physics::syncTransforms();

    // Walks the root objects, which include casings resting in the pool; engine.find() would miss
    // those because they are switched off.
    auto count = [&](const std::string& name) {
        int n = 0;
        for (ob::GameObject* go : engine.rootObjects()) n += go->name() == name;  // pooled ones too
        return n;
    };
    // Holes are looked for among the wall's children, so this also checks that a hole is attached
    // to what it struck.
    auto holes = [&] {
        int n = 0;
        for (ob::Transform* child : wall.transform().children())
            n += child->gameObject().name() == "BulletHole(Clone)";
        return n;
    };
    fire(1);
    EXPECT_EQ(traced("shot Handgun hit Wall Untagged none"), 1);
    EXPECT_EQ(holes(), 1) << "a hole where the bullet struck";
    ob::GameObject* casing = engine.find("ShellCasing(Clone)");
    ASSERT_NE(casing, nullptr) << "a casing came out";
    // Kept as a number because the casing's own position changes while the frames run.
    const float y0 = casing->transform().position().y;
    frames(20);
    EXPECT_LT(casing->transform().position().y, y0) << "and falls";
    frames(int(1.6 / kFrame));
    EXPECT_EQ(engine.find("ShellCasing(Clone)"), nullptr) << "gone after its time";
    EXPECT_EQ(holes(), 1) << "the hole stays longer";
    for (int i = 0; i < 5; ++i) fire(30);
    // Includes the first shot. If each shot made a new casing, the count of casings would equal
    // the shots; a smaller count proves reuse, and the check for at least one rules out passing
    // with none at all.
    const int shots = traced("weapon fire Handgun");
    EXPECT_GE(count("ShellCasing(Clone)"), 1);
    EXPECT_LT(count("ShellCasing(Clone)"), shots) << "casings come back from the pool";
}

}  // namespace
