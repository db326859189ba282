// The weapon clip player: queued copies, waiting for others, cross-fades, lengths and speeds, and clip
// offsets on top of a pose that other code moves.
#include "anim_fixture.h"
#include "engine/anim/weapon_animation.h"

namespace obtest {
namespace {

// Each test plays clips from one small YAML set on a gun parented to a camera, steps frames, and
// reads isPlaying, time or the gun's local position. A key row starts with its time and a position
// offset. The frame counts rely on 60 frames to a second, so 30 frames reach 0.5 s.
class WeaponAnimationTest : public AnimTest {
protected:
    WeaponAnimationTest() {
        std::string error;
        clips = ob::loadWeaponClipSet(engine.assets(), write("gun.yaml", R"(
clips:
  Fire:
    keys: [[0, 0, 0, 0, 0, 0, 0], [0.05, 0, 0, -0.1, -10, 0, 0], [0.25, 0, 0, 0, 0, 0, 0]]
  Reload:
    keys: [[0, 0, 0, 0, 0, 0, 0], [0.5, 0, -0.2, 0, 20, 0, 30], [1.0, 0, 0, 0, 0, 0, 0]]
  Sway:
    wrap: loop
    keys: [[0, 0, 0, 0, 0, 0, 0], [0.5, 0.01, 0, 0, 0, 0, 0], [1, 0, 0, 0, 0, 0, 0]]
)"),
                                      &error);
        // A gtest ASSERT returns from its function, which a constructor does not allow, so a
        // failed load is recorded here and the set-up goes on.
        EXPECT_NE(clips, nullptr) << error;
        ob::GameObject& camera = engine.createObject("Camera");
        ob::GameObject& gun = engine.createObject("Handgun", &camera.transform());
        gun.transform().setLocalPosition(rest);
        weapon = &gun.addComponent<ob::WeaponAnimation>();
        weapon->clips = clips;
    }
    glm::vec3 position() const { return weapon->transform().localPosition(); }

    const glm::vec3 rest{0.2f, -0.2f, 0.4f};
    ob::WeaponClipSet* clips = nullptr;
    ob::WeaponAnimation* weapon = nullptr;
};

TEST_F(WeaponAnimationTest, QueuedPlayNowRestartsTheClipWhileItStillPlays) {
    ASSERT_TRUE(weapon->crossFadeQueued("Fire", 0.05f, ob::QueueMode::PlayNow));
    frames(3);
    EXPECT_TRUE(weapon->isPlaying("Fire"));
    EXPECT_FALSE(weapon->isPlaying("Reload"));
    EXPECT_LT(position().z, rest.z - 0.01f) << "the kick pushes the gun back";
    frames(3);  // 0.1 s: fire again before the first shot is over
    ASSERT_TRUE(weapon->crossFadeQueued("Fire", 0.05f, ob::QueueMode::PlayNow));
    // One frame puts the new copy at about 0.017 s while the first is past 0.1 s, so time() has to
    // report the newest copy.
    frames(1);
    EXPECT_LT(weapon->time("Fire"), 0.02f) << "the newest copy starts from the beginning";
    // This makes 19 frames, 0.317 s: the first copy ended at 0.25 s, and the second, begun at 0.1
    // s, runs to 0.35 s.
    frames(12);  // 0.3 s since the first shot: only the second still plays
    EXPECT_TRUE(weapon->isPlaying("Fire"));
    frames(6);  // past 0.35 s
    EXPECT_FALSE(weapon->isPlaying("Fire"));
    EXPECT_FALSE(weapon->isPlaying());
    EXPECT_EQ(position(), rest);
}

TEST_F(WeaponAnimationTest, CompleteOthersWaitsUntilNothingElsePlays) {
    ASSERT_TRUE(weapon->play("Reload"));
    ASSERT_TRUE(weapon->crossFadeQueued("Fire", 0.0f, ob::QueueMode::CompleteOthers));
    frames(30);
    EXPECT_TRUE(weapon->isPlaying("Reload"));
    EXPECT_FALSE(weapon->isPlaying("Fire"));
    // After 62 frames, 1.033 s, Fire has only just begun; the 20 frames that follow, 0.333 s,
    // outlast its 0.25 s.
    frames(32);  // the 1 s reload is over
    EXPECT_FALSE(weapon->isPlaying("Reload"));
    EXPECT_TRUE(weapon->isPlaying("Fire"));
    frames(20);
    EXPECT_FALSE(weapon->isPlaying());
}

TEST_F(WeaponAnimationTest, LengthsSpeedsAndCrossFades) {
    EXPECT_FLOAT_EQ(weapon->length("Fire"), 0.25f);
    EXPECT_FLOAT_EQ(weapon->length("Reload"), 1.0f);
    EXPECT_FLOAT_EQ(weapon->length("Nope"), 0.0f);
    EXPECT_FALSE(weapon->play("Nope"));

    weapon->setSpeed("Fire", 2.0f);
    EXPECT_FLOAT_EQ(weapon->length("Fire"), 0.25f) << "length is the clip's, at speed 1";
    weapon->play("Fire");
    // Double speed ends the 0.25 s clip after 0.125 s, and 7 frames are 0.117 s, just short of
    // that.
    frames(7);
    EXPECT_TRUE(weapon->isPlaying("Fire"));
    frames(2);  // 0.15 s > 0.125 s
    EXPECT_FALSE(weapon->isPlaying("Fire"));

    weapon->play("Sway");
    frames(90);
    EXPECT_TRUE(weapon->isPlaying("Sway")) << "a looping clip keeps playing";
    weapon->crossFade("Reload", 0.1f);
    // Three frames, 0.05 s, are half of the 0.1 s fade; six more take it to 0.15 s, when even a
    // looping clip must have stopped.
    frames(3);
    EXPECT_TRUE(weapon->isPlaying("Sway")) << "fading out still plays";
    EXPECT_TRUE(weapon->isPlaying("Reload"));
    frames(6);
    EXPECT_FALSE(weapon->isPlaying("Sway"));
    EXPECT_TRUE(weapon->isPlaying("Reload"));
    weapon->stop();
    EXPECT_FALSE(weapon->isPlaying());
}

TEST_F(WeaponAnimationTest, OffsetsRideOnThePoseOtherCodeGivesTheWeapon) {
    weapon->play("Reload");
    frames(30);  // mid reload: 0.2 m down at 0.5 s
    EXPECT_NEAR(position().y, rest.y - 0.2f, 0.01f);
    const glm::vec3 aim{0.0f, -0.1f, 0.3f};
    weapon->transform().setLocalPosition(aim);  // the iron sight moves the gun
    // The player must take the newly set position as its base and add the offset to it once;
    // holding on to the old rest pose would give x = 0.2 instead of 0.
    frames(1);
    EXPECT_NEAR(position().x, aim.x, 1e-4f);
    EXPECT_NEAR(position().y, aim.y - 0.2f, 0.01f);
    frames(40);
    EXPECT_FALSE(weapon->isPlaying("Reload"));
    EXPECT_EQ(position(), aim) << "back on the new pose once the clip ends";
}

}  // namespace
}  // namespace obtest
