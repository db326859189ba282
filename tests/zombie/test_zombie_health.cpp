// Hits, hit reactions and the freeze, animation and ragdoll deaths, the fade, the drops, the disappear
// puff and the kill bookkeeping.
#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/events/game_play_events_manager.h"
#include "game/zombie/healthbar.h"
#include "zombie_fixture.h"

using namespace zombietest;

namespace {

// Hits zombies directly through onDamage() and takeHit(), steps the engine, and then checks
// health, state, animator parameters, trace lines and the objects a death leaves behind. Each
// zombie is stepped at least once before its first hit. Where kills are counted, level() supplies
// a LevelControl with a mission table and an EnemyDie channel, and enemyDieRaises() reads from the
// shared journal how often that channel fired. The game mode, level number and kill count are
// static members, so those tests set the mode and level before calling level(). Timed effects are
// checked by sampling just before and just after the moment they are due.
class ZombieHealthTest : public ZombieTest {
protected:
    /// A level controller whose table has one entry of `total` zombies, its kill label, and the
    /// gameplay channel EnemyDie heard by a probe.
    LevelControl& level(int total) {
        ob::GameObject& go = engine.createObject("LevelControl");
        LevelControl& lc = go.addComponent<LevelControl>();
        MissionsData m;
        m.numOfTotalZombiesInMission = total;
        // The table stays at one entry, so level number 1 lies inside it and 3 lies past its end;
        // the survival test depends on that.
        lc.playerMissionInfo.push_back(m);
        lc.enemiesRemainingTxt = &engine.createObject("Kills").addComponent<ob::ui::RichText>();
        GamePlayEventsManager& events =
            engine.createObject("GamePlayEventsManager").addComponent<GamePlayEventsManager>();
        GameEvent& enemyDie = channel("EnemyDie");
        events.EnemyDie = &enemyDie;
        // The probe listens on the same channel object that was just handed to the events manager;
        // on any other channel enemyDieRaises() would stay at 0.
        listener("EnemyDieProbe", enemyDie);
        return lc;
    }
    // Compares whole journal entries, so the string must match the name given to listener()
    // exactly. The result is a running total, not the number of raises since the last call.
    int enemyDieRaises() const {
        return int(std::count(gametest::journal().begin(), gametest::journal().end(), "EnemyDieProbe"));
    }
};

// Walks health from 100 down to exactly 0. Nine hits of 10 leave 10 and the zombie alive; the
// tenth gives 10 - 10 = 0, which already counts as dead.
TEST_F(ZombieHealthTest, TenBodyHitsOfTenKillADefaultZombieAfterReactions123Cycling) {
    ground();
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    TraceCapture trace;
    steps(1);
    ob::Animator& anim = *z.animator();
    std::vector<int> reactions;
    for (int k = 0; k < 9; ++k) {
        z.ZombieHealthStats.onDamage(10);
        // HitID is read before the step, so this records what the hit itself requested, whatever
        // the animator does with it afterwards.
        reactions.push_back(anim.getInteger("HitID"));
        steps(1);
    }
    EXPECT_EQ(reactions, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, 10);
    EXPECT_NE(z.currentZombieState, ZombieStates::Die);

    z.ZombieHealthStats.onDamage(10);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Die);
    EXPECT_TRUE(z.isZombieHitted);
    EXPECT_EQ(anim.getInteger("DeathID"), 1);
    // After two steps the animator may still be blending, so the death state is accepted either as
    // the current state or as the next one.
    steps(2);
    EXPECT_TRUE(anim.getCurrentAnimatorStateInfo(0).isName("Death Back") ||
                anim.getNextAnimatorStateInfo(0).isName("Death Back"))
        << "the Death trigger took it to the death state of DeathID 1";
    const std::string who = "zombie " + z.traceName() + " ";
    EXPECT_EQ(trace.lines(who + "hit 10 body health 90").size(), 1u);
    EXPECT_EQ(trace.lines(who + "hit 10 body health 0").size(), 1u);
    // The counts of exactly one matter here: a second line would mean the death ran twice for a
    // single killing hit.
    EXPECT_EQ(trace.lines(who + "death animation").size(), 1u);
    EXPECT_EQ(trace.lines(who + "state Die").size(), 1u);
}

TEST_F(ZombieHealthTest, AHeadShotKillsAtOnce) {
    ground();
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    TraceCapture trace;
    steps(1);
    // Only the amount is passed in, so the word "head" in the trace line can come from nothing but
    // its size; the hits of 10 are traced as "body".
    z.ZombieHealthStats.onDamage(1000);
    // Health is not clamped at zero: 100 - 1000 leaves -900, and the trace reports the same
    // number.
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, -900);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Die);
    EXPECT_EQ(trace.lines("zombie " + z.traceName() + " hit 1000 head health -900").size(), 1u);
}

TEST_F(ZombieHealthTest, AHitFreezesTheZombieInItsStateUntilTheHitStateAndTheCooldownAreOver) {
    ground();
    auto p = player({0, 0, 10});
    LevelControl::isInGamePlayState = true;
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    seconds(1.5);  // running at him
    ASSERT_EQ(z.currentZombieState, ZombieStates::Chasing);
    z.ZombieHealthStats.onDamage(10);
    // Gives the hit a few steps to take hold. The reference position is taken only after them, so
    // movement up to that point does not count as drift.
    steps(3);
    ASSERT_TRUE(z.ZombieHealthStats.DisableMotion) << "the hit state holds the zombie";
    const glm::vec3 held = z.transform().position();
    // Stays negative until the release is seen. If 200 steps pass without one, the assertion after
    // the loop fails instead of the test hanging.
    double released = -1;
    for (int k = 0; k < 200 && released < 0; ++k) {
        steps(1);
        // Both flags must be clear before the zombie counts as free. While either one is set, it
        // has to stay within 0.15 m of where it was held.
        if (!z.ZombieHealthStats.DisableMotion && !z.ZombieHealthStats.cooldown)
            released = engine.time().time;
        else
            EXPECT_LT(glm::distance(z.transform().position(), held), 0.15f) << "frozen";
    }
    ASSERT_GT(released, 0.0);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
    seconds(1.0);
    EXPECT_GT(glm::distance(z.transform().position(), held), 0.5f) << "and runs on afterwards";
    (void)p;
}

TEST_F(ZombieHealthTest, TheKillCountsOnceAndTheDeathThatCompletesTheMissionRaisesEnemyDie) {
    ground();
    ModeSelectionManager::currentMode = ModeSelectionManager::kMissionMode;
    LevelControl::currentLevelNum = 1;
    // The table asks for two kills, so the first death shows "1 / 2" and raises nothing, and the
    // second shows "2 / 2" and raises EnemyDie once.
    LevelControl& lc = level(2);
    auto& voice = engine.createObject("Dialogues").addComponent<FixtureDialogues>();
    ZedraZombieStateManager& a = zombie({0, 0, 0});
    ZedraZombieStateManager& b = zombie({3, 0, 0});
    steps(1);
    a.ZombieHealthStats.onDamage(1000);
    EXPECT_EQ(lc.enemiesRemainingTxt->text, "1 / 2");
    EXPECT_EQ(enemyDieRaises(), 0);
    EXPECT_EQ(voice.killLines, 1);
    // A second death call on a dead zombie counts nothing but repeats the kill line, the drops and the
    // death animation.
    a.Die();
    EXPECT_EQ(LevelControl::noOfEnemiesKilled, 1);
    EXPECT_EQ(voice.killLines, 2);
    // Switched off between the two deaths: the second kill must still be counted, while the number
    // of spoken lines stays at 2.
    voice.enableDialogues = false;
    b.ZombieHealthStats.onDamage(1000);
    EXPECT_EQ(lc.enemiesRemainingTxt->text, "2 / 2");
    EXPECT_EQ(enemyDieRaises(), 1);
    // The zombie is already dead, so this damage must neither move the kill count past 2 nor raise
    // EnemyDie again.
    b.ZombieHealthStats.onDamage(10);  // hits on the body
    EXPECT_EQ(LevelControl::noOfEnemiesKilled, 2);
    EXPECT_EQ(enemyDieRaises(), 1);
    EXPECT_EQ(voice.killLines, 2) << "voice lines switched off";
}

TEST_F(ZombieHealthTest, ASurvivalKillPastTheTablesEndCountsAgainstTheEndlessEntry) {
    ground();
    ModeSelectionManager::currentMode = ModeSelectionManager::kSurvivalMode;
    LevelControl::currentLevelNum = 3;  // the table holds one entry: its second round past the end
    LevelControl& lc = level(2);
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    steps(1);
    // Opened right before the kill, so the scan below covers what the kill logs. A lookup past the
    // table must not report a missing entry.
    ob::log::Capture log;
    z.ZombieHealthStats.onDamage(1000);
    EXPECT_EQ(LevelControl::noOfEnemiesKilled, 1);
    EXPECT_EQ(lc.enemiesRemainingTxt->text, "1 / 3") << "2 and a half again, rounded up";
    for (const std::string& l : log.lines()) EXPECT_EQ(l.find("no entry"), std::string::npos) << l;
}

TEST_F(ZombieHealthTest, ADeadBodyFadesAfterTheDelayAndGoesItsDropsGrowAndThePuffComesAtTwoSeconds) {
    ground();
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    // Delay and fade are shortened to 0.5 s each, so the body should vanish 0.5 + 0.5 = 1.0 s
    // after death. The samples at 0.46, 0.76, 0.94 and 1.06 s fall on either side of both
    // boundaries.
    z.ZombieHealthStats.fadeDelay = 0.5f;
    z.ZombieHealthStats.fadeDuration = 0.5f;
    auto* drops = z.gameObject().getComponent<DropItems>();
    ASSERT_NE(drops, nullptr);
    drops->dropRange = 3.0f;
    // The Ref turns false once the object is destroyed, which makes it possible to ask about the
    // body after its death. The plain reference z must not be used from then on.
    ob::Ref<ob::GameObject> body(&z.gameObject());
    steps(1);
    z.ZombieHealthStats.onDamage(1000);
    ob::GameObject* drop = engine.find("AmmoBox(Clone)");
    ASSERT_NE(drop, nullptr);
    ob::Ref<ob::GameObject> dropRef(drop);
    const glm::vec3 at = drop->transform().position();
    // The zombie stands at the origin, so the horizontal length of the drop's position is also its
    // distance from the body.
    EXPECT_LE(glm::length(glm::vec2(at.x, at.z)), 3.0f) << "within the drop range";
    EXPECT_NEAR(at.y, z.transform().position().y + 1.0f, 1e-4) << "a unit above the body";
    EXPECT_EQ(drop->transform().localScale(), glm::vec3(0.0f));

    seconds(0.46);
    EXPECT_EQ(dropRef->transform().localScale(), glm::vec3(0.0f)) << "no growth before the fade delay";
    // A raw pointer into the body, valid only while the body exists; its last use is at 0.76 s,
    // before the body goes.
    ob::MeshRenderer* part = z.ZombieHealthStats.allRenderers.front().get();
    ASSERT_NE(part, nullptr);
    EXPECT_FLOAT_EQ(part->drawColor().a, 1.0f);
    seconds(0.3);  // 0.76 s
    EXPECT_GT(dropRef->transform().localScale().x, 0.5f);
    EXPECT_LT(part->drawColor().a, 1.0f) << "fading";
    EXPECT_EQ(part->drawMode(), ob::RenderMode::Fade);
    seconds(0.18);  // 0.94 s
    EXPECT_TRUE(body);
    seconds(0.12);  // 1.06 s
    EXPECT_FALSE(body) << "destroyed after the delay and the fade";
    EXPECT_TRUE(dropRef) << "the drops stay";
}

TEST_F(ZombieHealthTest, TheDisappearPuffComesTwoSecondsAfterADeathThatLeavesTheBody) {
    ground();
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    // Without the fade the body is not removed, so its position can still be compared with the
    // puff's after two seconds.
    z.ZombieHealthStats.fadeZombieMesh = false;
    steps(1);
    z.ZombieHealthStats.onDamage(1000);
    // 1.9 s and then 1.9 + 0.2 = 2.1 s bracket the two-second mark.
    seconds(1.9);
    EXPECT_EQ(engine.find("DisappearPuff(Clone)"), nullptr);
    seconds(0.2);
    ob::GameObject* puff = engine.find("DisappearPuff(Clone)");
    ASSERT_NE(puff, nullptr);
    EXPECT_NEAR(glm::distance(puff->transform().position(), z.transform().position()), 0.0f, 1e-4);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Die) << "the body stays";
}

TEST_F(ZombieHealthTest, ARagdollDeathFreesTheBonesPushesThemAndRemovesTheBrain) {
    ground();
    ZedraZombieStateManager& z = zombie({0, 0, 0}, 0.0f, "templates/zombies/Runner");
    z.ZombieHealthStats.fadeZombieMesh = false;
    // The ragdoll death removes the state manager component that z refers to. Whatever is needed
    // later, such as this object and the trace text below, has to be fetched through z before the
    // kill.
    ob::GameObject& body = z.gameObject();
    TraceCapture trace;
    steps(1);
    std::vector<ob::Rigidbody*> bones;
    body.getComponentsInChildren<ob::Rigidbody>(bones, true);
    ASSERT_GE(bones.size(), 10u);
    for (ob::Rigidbody* rb : bones) EXPECT_TRUE(rb->isKinematic) << "limp-free until death";
    const std::string death = "zombie " + z.traceName() + " death ragdoll";
    // A Runner starts with 50 health, so this hit brings it to exactly 0. The animator must be off
    // as soon as the call returns, while the removal of the brain is checked one step later.
    z.ZombieHealthStats.onDamage(50);
    EXPECT_FALSE(body.getComponent<ob::Animator>()->enabled());
    steps(1);
    EXPECT_EQ(body.getComponent<ZedraZombieStateManager>(), nullptr) << "the brain goes, the body stays";
    for (ob::Rigidbody* rb : bones) {
        EXPECT_FALSE(rb->isKinematic);
        EXPECT_TRUE(rb->gameObject().compareTag("ZedraZombie"));
    }
    EXPECT_EQ(trace.lines(death).size(), 1u);
}

// The mass-weighted centre of a body's ragdoll parts.
glm::vec3 ragdollCentre(ob::GameObject& body) {
    std::vector<ob::Rigidbody*> parts;
    body.getComponentsInChildren<ob::Rigidbody>(parts, true);
    glm::vec3 sum(0.0f);
    float mass = 0.0f;
    for (ob::Rigidbody* rb : parts) {
        sum += rb->worldCenterOfMass() * rb->mass;
        mass += rb->mass;
    }
    // A body without parts, or whose parts have no mass, yields the origin instead of a division
    // by zero.
    return mass > 0.0f ? sum / mass : glm::vec3(0.0f);
}

// Runners facing the shooter (they face +z, the shot travels -z): unpushed, a dead one slumps forward;
// a killing shot throws it back, away from the shooter. A push on a hit it survives does nothing.
TEST_F(ZombieHealthTest, AKillingShotThrowsTheRagdollAlongTheShot) {
    ground();
    ob::gameRandom().seed(7);  // twins: the same build and looks
    ZedraZombieStateManager& pushed = zombie({-3, 0, 0}, 0.0f, "templates/zombies/Runner");
    // Seeding again with the same value makes the second spawn draw the same random numbers as the
    // first. Without it the bodies could differ, and the comparison would no longer measure the
    // push alone.
    ob::gameRandom().seed(7);
    ZedraZombieStateManager& still = zombie({3, 0, 0}, 0.0f, "templates/zombies/Runner");
    for (ZedraZombieStateManager* z : {&pushed, &still}) z->ZombieHealthStats.fadeZombieMesh = false;
    // Both bodies are measured after death, when their state managers are gone, so they are held
    // as game objects.
    ob::GameObject& pushedBody = pushed.gameObject();
    ob::GameObject& stillBody = still.gameObject();
    steps(1);
    const glm::vec3 shot(0, 0, -1);
    const glm::vec3 chest = pushedBody.transform().position() + glm::vec3(0, 1.3f, 0);
    pushed.takeHit(10, {chest, shot, 220.0f});
    EXPECT_EQ(pushed.ZombieHealthStats.CurrentHealth, 40) << "alive: the push waits for a kill";
    steps(1);
    // Taken after the hit it survived, so anything that hit moved is left out of the distance
    // measured for the kill.
    const glm::vec3 from[2] = {ragdollCentre(pushedBody), ragdollCentre(stillBody)};
    pushed.takeHit(100, {chest, shot, 220.0f});
    // The empty hit carries no push, which makes this zombie the baseline for how a body falls by
    // itself.
    still.takeHit(100, {});
    seconds(1.5);
    // Projecting onto the shot gives signed metres along it: a centre moving from z = 0 to z =
    // -0.5 scores +0.5, and one slumping towards +z scores negative.
    const float movedPushed = glm::dot(ragdollCentre(pushedBody) - from[0], shot);
    const float movedStill = glm::dot(ragdollCentre(stillBody) - from[1], shot);
    EXPECT_GT(movedPushed, 0.3f) << "the body falls away from the shooter";
    EXPECT_GT(movedPushed, movedStill + 1.0f) << "pushed " << movedPushed << " m, unpushed " << movedStill;
}

TEST_F(ZombieHealthTest, TheHealthBarFollowsEachHitFacesTheViewAndGoesWithTheLastHealth) {
    ground();
    ob::GameObject& cam = engine.createObject("MainCamera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 1.7f, 6});
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    z.ZombieHealthStats.lookAtCameraOnHit = false;
    ob::GameObject& barObject = engine.createObject("Healthbar", &z.transform());
    barObject.transform().setLocalPosition({0, 2.1f, 0});
    auto& group = barObject.addComponent<ob::ui::CanvasGroup>();
    // Starts invisible, so an alpha of 1 after the hit can only come from the hit.
    group.alpha = 0.0f;
    auto& slider = engine.createObject("Slider", &barObject.transform()).addComponent<ob::ui::Slider>();
    auto& bar = barObject.addComponent<Healthbar>();
    steps(1);
    EXPECT_EQ(z.ZombieHealthStats.healthBar.get(), &bar) << "the bar registers itself";
    EXPECT_FLOAT_EQ(slider.maxValue, 100.0f);
    EXPECT_FLOAT_EQ(slider.value(), 100.0f);
    const glm::vec3 toCam = glm::normalize(cam.transform().position() - barObject.transform().position());
    // A dot product above 0.999 allows the bar to be off by about 2.5 degrees at most.
    EXPECT_GT(glm::dot(barObject.transform().forward(), toCam), 0.999f) << "it faces the view";

    z.ZombieHealthStats.onDamage(30);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f) << "a hit shows the bar";
    steps(3);
    // The target is 100 - 30 = 70. Three steps in, the slider must still be on its way there; 0.3
    // s later it has arrived.
    EXPECT_GT(slider.value(), 70.5f) << "the hit shows over lerpDuration, not at once";
    seconds(0.3);
    EXPECT_NEAR(slider.value(), 70.0f, 0.1f);

    ob::Ref<ob::GameObject> alive(&barObject);
    z.ZombieHealthStats.onDamage(1000);
    seconds(0.3);
    EXPECT_FALSE(alive) << "no health left, no bar";
}

TEST_F(ZombieHealthTest, ABloodDecalSpreadsAtItsSpeedUpToItsArea) {
    ob::GameObject& decal = engine.createObject("Blood");
    decal.transform().setLocalScale({0, 1, 0});
    decal.addComponent<BloodSpreadCS>();
    seconds(2.0);
    // 0.1 after 2 s means 0.05 per second. Three more seconds at that rate would give 0.25, so the
    // 0.2 checked next shows the limit at work, reached after 4 s.
    EXPECT_NEAR(decal.transform().localScale().x, 0.1f, 0.002f);
    EXPECT_NEAR(decal.transform().localScale().z, 0.1f, 0.002f);
    seconds(3.0);
    EXPECT_NEAR(decal.transform().localScale().x, 0.2f, 0.002f) << "stops at its area";
    EXPECT_FLOAT_EQ(decal.transform().localScale().y, 1.0f);
}

}  // namespace
