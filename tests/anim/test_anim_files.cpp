// Animation data files: malformed controllers and clips are refused with file:line:column, and the
// shipped zombie controller, its clips and the weapon clips load and behave as the zombie code expects.
#include <regex>

#include "anim_fixture.h"
#include "engine/anim/register_anim_types.h"
#include "engine/anim/weapon_animation.h"
#include "engine/core/log.h"
#include "engine/scene/yaml_scene_source.h"

namespace obtest {
namespace {

// Overrides no hook. It gives the malformed cases a registered callback type with one known float
// field, so that `nosuch` fails as a field name and `soon` fails as a value.
struct FileProbe : ob::StateCallback {
    float windowStart = 0.0f;
};

// Stand-ins for the game's callbacks, doing what the zombie code's do with the controller.
struct TurnStandIn : ob::StateCallback {
    // Entry uses the turn request up, so the value that started this turn is gone by the time the
    // state is left. The flag stays up until onStateExit.
    void onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        a.setInteger("ZombieTurn", 0);
        a.setBool("ZombieIsTurning", true);
    }
    void onStateExit(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        a.setBool("ZombieIsTurning", false);
    }
};
// The two times come from the controller file through the registered fields. `hitsOpened` is
// static because the test never holds the instance that counts, so a test has to zero it before
// the attack it measures.
struct AttackStandIn : ob::StateCallback {
    float attackStartTime = 0.0f;
    float attackEndTime = 0.0f;
    static inline int hitsOpened = 0;
    bool canAttack = false;
    void onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        a.setBool("isAttacking", true);
    }
    void onStateUpdate(ob::Animator&, const ob::AnimatorStateInfo& s, int) override {
        // The end is excluded, so with both times left at 0 the window never opens.
        bool now = s.normalizedTime >= attackStartTime && s.normalizedTime < attackEndTime;
        // Adds one on the update that steps from outside the window to inside it. With a window of
        // 0.4 to 0.6, updates at 0.39, 0.41 and 0.43 add 0, 1 and 0. `canAttack` still holds the
        // previous update's answer here, so it must be overwritten after this line, not before.
        hitsOpened += now && !canAttack;
        canAttack = now;
    }
    void onStateExit(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        a.setBool("isAttacking", false);
    }
};
// Entry raises the flag only if the field allows it, but exit drops it regardless, so a state with
// the field set to false still clears the flag when it is left.
struct MotionStandIn : ob::StateCallback {
    bool disableMotionWhileHit = true;
    void onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        if (disableMotionWhileHit) a.setBool("DisableMotion", true);
    }
    void onStateExit(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        a.setBool("DisableMotion", false);
    }
};

// The strings are the type and field names that controller files use, which need not match the C++
// names. The fixtures call this from their constructors because a controller naming an
// unregistered type is refused, as the UnknownCallback case shows.
void registerCallbacks() {
    ob::registerStateCallback<FileProbe>("FileProbe").field("windowStart", &FileProbe::windowStart);
    ob::registerStateCallback<TurnStandIn>("ZombieTurnOnSpot");
    ob::registerStateCallback<AttackStandIn>("ZombieAttack")
        .field("attackStartTime", &AttackStandIn::attackStartTime)
        .field("attackEndTime", &AttackStandIn::attackEndTime);
    ob::registerStateCallback<MotionStandIn>("ToggleZombieMotion")
        .field("disableMotionWhileHit", &MotionStandIn::disableMotionWhileHit);
}

// "line:column" of the first occurrence of token in text.
std::string markOf(const std::string& text, const std::string& token) {
    // The first match counts, so a token that also occurs earlier in the text needs more
    // characters around it: `Vertical]` passes over the parameter declaration and lands on the
    // condition.
    std::size_t at = text.find(token);
    EXPECT_NE(at, std::string::npos) << token;
    std::size_t lineStart = text.rfind('\n', at);
    // With no newline before it, the token is on the first line, which starts at 0. Otherwise its
    // line starts one past the newline found.
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    int line = 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
    // Both numbers count from 1. In the MisspeltKey text six newlines precede `exittime` and eight
    // spaces indent it, which gives "7:9".
    return std::to_string(line) + ":" + std::to_string(at - lineStart + 1);
}

struct BadFile {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique in the suite
    // and made of letters, digits or underscores.
    const char* name;
    std::string text;
    std::string at;       // token where the error points
    std::string message;  // part of the message
};

class AnimFilesTest : public AnimTest, public ::testing::WithParamInterface<BadFile> {
protected:
    // The base constructor has already emptied the scratch folder and made clips/, so the clip can
    // be written here. With the callbacks registered and `still` readable, a case fails on its
    // planted fault and not on a missing type or clip.
    AnimFilesTest() {
        registerCallbacks();
        write("clips/still.yaml", "length: 1\nloop: true\n");
    }
};

const std::string kHead =
    "parameters: [{name: Vertical, type: float}, {name: Go, type: trigger}]\nlayers:\n"
    "  - name: Base\n    states:\n      - name: A\n";

TEST_P(AnimFilesTest, MalformedControllerPointsAtTheFault) {
    const BadFile& bad = GetParam();
    std::string path = write("controller.yaml", bad.text);
    std::string error;
    // Has to exist before the load, or the logged failure would go by unheard.
    ob::log::Capture log;
    EXPECT_EQ(ob::loadAnimatorController(engine.assets(), path, &error), nullptr);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with path, line and column instead of merely containing them.
    EXPECT_EQ(error.rfind(path + ":" + markOf(bad.text, bad.at) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(bad.message), std::string::npos) << error;
    EXPECT_TRUE(log.contains(error)) << "the failure is logged";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimFilesTest,
    ::testing::Values(
        BadFile{"MisspeltKey", kHead + "        clip: still\n        exittime: 0.5\n", "exittime",
                "unknown key \"exittime\""},
        BadFile{"UnknownState",
                kHead + "        clip: still\n        transitions: [{to: Nowhere, exitTime: 1}]\n", "Nowhere",
                "no state \"Nowhere\""},
        BadFile{"UnknownParameter",
                kHead + "        clip: still\n        transitions: [{to: A, conditions: [\"Speed > 1\"]}]\n",
                "\"Speed > 1\"", "no parameter \"Speed\""},
        BadFile{"ConditionOfWrongType",
                kHead + "        clip: still\n        transitions: [{to: A, conditions: [Vertical]}]\n",
                "Vertical]", "does not apply to the float parameter"},
        BadFile{"UnknownCallback", kHead + "        clip: still\n        callbacks: [{type: Nobody}]\n",
                "Nobody", "unknown state callback type \"Nobody\""},
        BadFile{"UnknownCallbackField",
                kHead + "        clip: still\n        callbacks: [{type: FileProbe, nosuch: 1}]\n", "nosuch",
                "FileProbe has no field \"nosuch\""},
        BadFile{"BadCallbackValue",
                kHead + "        clip: still\n        callbacks: [{type: FileProbe, windowStart: soon}]\n",
                "soon", "soon"},
        BadFile{"MissingClip", kHead + "        clip: ghost\n", "ghost", "clip \"ghost\" cannot be loaded"},
        BadFile{"BlendOverTrigger",
                kHead + "        blend: Go\n        children: [{threshold: 0, clip: still}]\n", "Go\n",
                "a blend runs over a float parameter"},
        BadFile{"NoLayers", "parameters: [{name: X, type: float}]\nlayers: []\n", "[]",
                "at least one layer"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(AnimTest, SyntaxErrorsAndFaultyClipsGiveTheirOwnFileLineAndColumn) {
    std::string error;
    // The list of states is never closed. Where the parser notices that is up to the parser, so
    // the check below asks for some line and column, not for particular ones.
    std::string path = write("broken.yaml", "layers:\n  - name: Base\n    states: [{name: A, clip: still}\n");
    EXPECT_EQ(ob::loadAnimatorController(engine.assets(), path, &error), nullptr);
    EXPECT_TRUE(std::regex_search(error, std::regex("broken\\.yaml:[0-9]+:[0-9]+: "))) << error;

    std::string clip = write("clips/tail.yaml", "length: 1\nbones:\n  Tail: [[0, 1, 2, 3]]\n");
    path = write("tailed.yaml", "layers: [{name: Base, states: [{name: A, clip: tail}]}]\n");
    EXPECT_EQ(ob::loadAnimatorController(engine.assets(), path, &error), nullptr);
    EXPECT_EQ(error.rfind(path + ":1:", 0), 0u) << error;
    EXPECT_NE(error.find(clip + ":3:3: unknown bone \"Tail\""), std::string::npos) << error;

    // The second key has three numbers where seven are expected. The outer bracket is at column
    // 11, the first key fills columns 12 to 32, and after a comma and a space the faulty key opens
    // at 35.
    std::string gun = write("gun.yaml", "clips:\n  Fire:\n    keys: [[0, 0, 0, 0, 0, 0, 0], [0.1, 0, 0]]\n");
    EXPECT_EQ(ob::readWeaponClipSet(gun, error), nullptr);
    EXPECT_EQ(error.rfind(gun + ":3:35: expected [time, x, y, z, pitch, yaw, roll]", 0), 0u) << error;
}

TEST_F(AnimTest, ScenesNameControllerFilesAsAssets) {
    // The scene names the Animator component, so the types are registered before the source reads
    // it.
    ob::registerAnimTypes();
    ob::YamlSceneSource source(std::string(OB_SOURCE_DIR) + "/tests/fixtures/scenes");
    std::string error;
    auto prepared = source.prepare("scenes/Animated", error);
    // The && keeps build from dereferencing an empty result when prepare has failed.
    ASSERT_TRUE(prepared && source.build(*prepared, engine, error)) << error;
    ob::Animator& a = *engine.find("Waver")->getComponent<ob::Animator>();
    ob::AnimatorController* c = a.controller();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, engine.assets().findAsset("anim/Small")) << "kept in the store under its path";
    EXPECT_EQ(c->name(), "Small");
    ASSERT_GE(c->findState(0, "Wave"), 0);
    EXPECT_FLOAT_EQ(c->layers[0].states[1].motion.clip->length, 2.5f) << "its clip read from its clip folder";
    frames(1);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Idle"));
    a.setTrigger("Go");
    frames(2);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Wave")) << "the file's transitions run";

    // Read once per source, made once per engine: a second engine gets its own controller.
    ob::Engine other;
    auto again = source.prepare("scenes/Animated", error);
    ASSERT_TRUE(again && source.build(*again, other, error)) << error;
    ob::AnimatorController* copy = other.find("Waver")->getComponent<ob::Animator>()->controller();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, c);
    // The two controllers are separate objects that point at one clip, so a change made to the
    // clip through one engine would show in the other.
    EXPECT_EQ(copy->layers[0].states[1].motion.clip, c->layers[0].states[1].motion.clip);

    // The controller reader's own errors come through the scene loader with the controller's place.
    EXPECT_EQ(source.prepareText("name: B\nobjects: [{name: W, components: [{type: Animator, controller: "
                                 "{asset: anim/Broken}}]}]\n",
                                 "b.yaml", error),
              nullptr);
    EXPECT_NE(error.find("anim/Broken.yaml:5:53: no state \"Nowhere\""), std::string::npos) << error;
}

class ShippedAssetsTest : public AnimTest {
protected:
    ShippedAssetsTest() { registerCallbacks(); }
    // Leads into the source tree and not the scratch folder, so these tests read the real asset
    // files.
    static std::string asset(const std::string& p) {
        return std::string(OB_SOURCE_DIR) + "/assets/anim/" + p;
    }
};

TEST_F(ShippedAssetsTest, ZombieControllerOffersTheParametersAndStatesTheZombieUses) {
    std::string error;
    ob::AnimatorController* c =
        ob::loadAnimatorController(engine.assets(), asset("zombie_controller.yaml"), &error);
    ASSERT_NE(c, nullptr) << error;
    using T = ob::AnimatorParameterType;
    const std::pair<const char*, T> expected[] = {
        {"Vertical", T::Float},       {"idleAnimation", T::Float}, {"ZombieTurn", T::Int},
        {"ZombieIsTurning", T::Bool}, {"Eating", T::Bool},         {"LocomotionMirror", T::Bool},
        {"Attack", T::Trigger},       {"AttackMirror", T::Bool},   {"isAttacking", T::Bool},
        {"HitReaction", T::Trigger},  {"HitID", T::Int},           {"DisableMotion", T::Bool},
        {"Death", T::Trigger},        {"DeathID", T::Int},         {"DeathMirror", T::Bool},
    };
    for (const auto& [name, type] : expected) {
        int i = c->findParameter(name);
        // A missing parameter gives a negative index, which the cast below would turn into a huge
        // one, so the test has to stop here.
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(c->parameters[std::size_t(i)].type, type) << name;
    }
    EXPECT_GE(c->findState(0, "Biting Loop"), 0);

    for (const char* weapon : {"handgun", "m14", "ak", "smg"}) {
        ob::WeaponClipSet* set =
            ob::loadWeaponClipSet(engine.assets(), asset(std::string("weapons/") + weapon + ".yaml"));
        ASSERT_NE(set, nullptr) << weapon;
        EXPECT_NE(set->find("Fire"), nullptr) << weapon;
        EXPECT_NE(set->find("Reload"), nullptr) << weapon;
    }
    // These sets are checked by their number of clips, not by name, so adding a clip to one of
    // them means changing the 3 below.
    for (const char* weapon : {"axe", "bat", "knife"}) {
        ob::WeaponClipSet* set =
            ob::loadWeaponClipSet(engine.assets(), asset(std::string("weapons/") + weapon + ".yaml"));
        ASSERT_NE(set, nullptr) << weapon;
        EXPECT_EQ(set->clips.size(), 3u) << weapon;
    }
}

TEST_F(ShippedAssetsTest, ZombieControllerPlaysTheZombiesStatesFromItsParameters) {
    ob::AnimatorController* c = ob::loadAnimatorController(engine.assets(), asset("zombie_controller.yaml"));
    ASSERT_NE(c, nullptr);
    ob::Animator& z = character(c);
    // Lets the turn clip rotate the object itself, which the heading check further down relies on.
    z.applyRootMotion = true;
    auto state = [&] { return z.getCurrentAnimatorStateInfo(0); };
    frames(1);
    EXPECT_TRUE(state().isName("Locomotion"));

    // Turn on the spot: the callback clears the request and flags the turn until the state is left.
    z.setInteger("ZombieTurn", -1);
    // Two frames let the transition be taken and the entry callback run.
    frames(2);
    EXPECT_TRUE(z.getBool("ZombieIsTurning"));
    EXPECT_EQ(z.getInteger("ZombieTurn"), 0);
    frames(90);
    EXPECT_TRUE(state().isName("Locomotion"));
    EXPECT_FALSE(z.getBool("ZombieIsTurning"));
    // Compares around the circle, so a heading of −90° counts as 270°. The result may be up to 12°
    // off.
    EXPECT_NEAR(ob::deltaAngle(z.transform().eulerAngles().y, 270.0f), 0.0f, 12.0f)
        << "turned about 90° left";

    // An attack: isAttacking while in the state, one damage window.
    AttackStandIn::hitsOpened = 0;
    z.setTrigger("Attack");
    frames(2);
    EXPECT_TRUE(z.getBool("isAttacking"));
    frames(120);
    EXPECT_FALSE(z.getBool("isAttacking"));
    EXPECT_EQ(AttackStandIn::hitsOpened, 1);

    // Eating ends in the biting loop.
    z.setBool("Eating", true);
    frames(120);
    EXPECT_TRUE(state().isName("Biting Loop"));
    z.setBool("Eating", false);
    frames(40);
    EXPECT_TRUE(state().isName("Locomotion"));

    // A hit freezes motion while it plays; death 2 falls forward and stays down.
    z.setTrigger("HitReaction");
    // Setting the number after the trigger does no harm: no frame runs in between, so the
    // transition sees both. The death below is set up the same way.
    z.setInteger("HitID", 2);
    frames(2);
    // After two frames the cross-fade may still be running, with the hit as the next state and not
    // yet the current one, so either is accepted.
    EXPECT_TRUE(state().isName("Hit Shoulder") || z.getNextAnimatorStateInfo(0).isName("Hit Shoulder"));
    EXPECT_TRUE(z.getBool("DisableMotion"));
    frames(80);
    EXPECT_FALSE(z.getBool("DisableMotion"));
    z.setTrigger("Death");
    z.setInteger("DeathID", 2);
    frames(130);
    EXPECT_TRUE(state().isName("Death Front"));
    z.setTrigger("HitReaction");
    frames(30);
    EXPECT_TRUE(state().isName("Death Front")) << "nothing leaves a death";
    EXPECT_LT(z.getBoneTransform(ob::HumanBone::Head)->position().y, 0.4f) << "lying on the ground";
}

}  // namespace
}  // namespace obtest
