// The player's input, locomotion and camera on the real gameplay scene: keys and the on-screen rig,
// walking, running, crouching, jumping and landing, and the look with its pitch limits.
#include "engine/core/math.h"
#include "game/player/camera_controller.h"
#include "game/player/gc_state_manager.h"
#include "game/player/touch_controls.h"
#include "player_fixture.h"

using namespace gametest;

namespace {

// The arguments are copies, so clearing their heights leaves the caller's vectors alone. From (0,
// 0, 0) to (3, 5, 4) the result is 5, whatever the climb.
float planarDistance(glm::vec3 a, glm::vec3 b) {
    a.y = b.y = 0.0f;
    return glm::length(a - b);
}

TEST_F(PlayerLevel, TheLevelStartsWithThePlayerAtItsMarkerWithFullHealthAndFiveKits) {
    // Any count other than 5 would do: it shows that the menu leaves the number alone and that
    // entering the level is what sets it.
    prefs.setInt("totalHealthKits", 1);
    loadMenu();
    frames(1);
    EXPECT_EQ(prefs.getInt("totalHealthKits"), 1)
        << "the menu (the same scene, no level) leaves the kits alone";
    playLevel1();
    const glm::vec3 p = player->transform().position();
    const glm::vec3 marker = LevelControl::LevelControlInstance()->levelStarts()[0]->position();
    EXPECT_NEAR(p.x, marker.x, 0.05f);
    EXPECT_NEAR(p.z, marker.z, 0.05f);
    EXPECT_TRUE(player->charController->isGrounded());
    EXPECT_EQ(player->Health.currentHealth, 100);
    EXPECT_EQ(prefs.getInt("totalHealthKits"), 5);
    EXPECT_GE(traced("player health 100"), 1);
    EXPECT_TRUE(player->camController->enabled()) << "the look is back once the briefing is over";
}

TEST_F(PlayerLevel, WalkingRunningAndCrouchingMoveAtTheirSpeeds) {
    enterLevel();
    struct Case {
        const char* button;
        float speed;  // metres per second, the scene's values
        PlayerStates state;
    };
    for (Case c : {Case{nullptr, 2.2f, PlayerStates::Walking}, Case{"Run", 4.5f, PlayerStates::Running},
                   Case{"Crouch", 1.2f, PlayerStates::Crouching}}) {
        SCOPED_TRACE(c.button ? c.button : "walk");
        if (c.button) input().pressButton(c.button);
        input().setAxis("Vertical", 1.0f);
        // Ten frames to get into the gait, so the start from rest is not part of the measured
        // stretch.
        frames(10);
        const glm::vec3 from = player->transform().position();
        // Sixty frames make one second, so the distance covered in metres can be compared directly
        // with the speed. The tolerance of 0.25 is far smaller than the gap between any two gaits,
        // the closest being 1.2 and 2.2.
        frames(60);
        EXPECT_NEAR(planarDistance(player->transform().position(), from), c.speed, 0.25f);
        EXPECT_EQ(player->Locomotion.CurrentPlayerState, c.state);
        // The state is kept in two places, the player's locomotion and the state manager, and both
        // have to agree.
        EXPECT_EQ(gc_StateManager::Instance->currentPlayerState, c.state);
        input().setAxis("Vertical", 0.0f);
        if (c.button) input().releaseButton(c.button);
        // Back to Idle before the next case, so no gait is measured with the last one's speed or
        // button still in effect.
        frames(10);
        EXPECT_EQ(player->Locomotion.CurrentPlayerState, PlayerStates::Idle);
    }
}

TEST_F(PlayerLevel, DiagonalInputIsNoFasterThanStraight) {
    enterLevel();
    input().setAxis("Vertical", 1.0f);
    input().setAxis("Horizontal", 1.0f);
    frames(2);
    // Both axes at full give (1, 1), which is 1.41 long. It has to be cut to length 1, or walking
    // diagonally would be about 40 per cent faster.
    EXPECT_NEAR(glm::length(player->Inputs.inputVector), 1.0f, 1e-4f);
}

TEST_F(PlayerLevel, AJumpRisesAndLandsWithoutDamageAndAJumpPressedInTheAirFiresOnLanding) {
    enterLevel();
    input().pressButton("Jump");
    // One frame down and then up makes a single press; a held button could explain a second jump
    // by itself.
    frames(1);
    input().releaseButton("Jump");
    frames(6);
    const float base = 0.0f;
    EXPECT_GT(player->transform().position().y, base + 0.1f);
    EXPECT_TRUE(player->Jumping);
    EXPECT_EQ(player->Locomotion.CurrentPlayerState, PlayerStates::Jumping);
    // Pressed again high in the air: latched until the feet are down.
    input().pressButton("Jump");
    frames(1);
    input().releaseButton("Jump");
    bool landed = false, jumpedAgain = false;
    // Being off the ground proves nothing alone, since the first jump is still in the air here.
    // Only height gained after a Landing state counts as the second jump. The loop gives up after
    // 120 frames.
    for (int i = 0; i < 120 && !jumpedAgain; ++i) {
        frames(1);
        if (player->Locomotion.CurrentPlayerState == PlayerStates::Landing) landed = true;
        if (landed && player->transform().position().y > base + 0.1f) jumpedAgain = true;
    }
    EXPECT_TRUE(landed);
    EXPECT_TRUE(jumpedAgain) << "the jump pressed in the air fired on landing";
    EXPECT_EQ(player->Health.currentHealth, 100) << "a normal jump's landing does no damage";
}

TEST_F(PlayerLevel, TheJoystickMovesThePlayerAndARealTouchSwitchesToTouchMode) {
    enterLevel();
    const glm::vec2 stick = centreOf("MoveJoystick");
    input().touchDown(3, stick);
    frames(1);
    input().touchMove(3, stick + glm::vec2(0.0f, 400.0f));  // far past the rim: full forward
    frames(2);
    EXPECT_TRUE(player->Inputs.usingMobileInputs);
    EXPECT_NEAR(player->Inputs.inputVector.y, 1.0f, 1e-3f);
    // The finger was dragged 400 pixels, yet the vector stays at length 1: distance past the rim
    // adds no speed.
    EXPECT_NEAR(glm::length(player->Inputs.inputVector), 1.0f, 1e-3f);
    const glm::vec3 from = player->transform().position();
    frames(60);
    EXPECT_NEAR(planarDistance(player->transform().position(), from), 2.2f, 0.25f);
    input().touchUp(3);
    // Letting go must bring the stick back to exactly zero, since any remainder would keep the
    // player creeping.
    frames(3);
    EXPECT_EQ(player->Inputs.inputVector, glm::vec2(0.0f));
}

TEST_F(PlayerLevel, AMouseClickOnTheRigPressesItWithoutStoppingTheKeyboard) {
    enterLevel();
    player->camController->hideCursor = false;  // a locked cursor looks around instead of clicking
    frames(1);
    input().setMousePosition(centreOf("CrouchBtn"));
    input().pressKey(ob::KeyCode::Mouse0);
    frames(1);
    input().releaseKey(ob::KeyCode::Mouse0);
    frames(1);
    // The click is handled by the same button as a touch, but only a real touch may switch the
    // mode; otherwise the axis set below would be ignored.
    EXPECT_FALSE(player->Inputs.usingMobileInputs);
    EXPECT_TRUE(player->Inputs.crouchInput) << "the crouch toggle is on";
    input().setAxis("Vertical", 1.0f);
    frames(5);
    EXPECT_GT(player->Inputs.inputVector.y, 0.5f) << "keys still move the player";
    EXPECT_EQ(player->Locomotion.CurrentPlayerState, PlayerStates::Crouching);
}

TEST_F(PlayerLevel, TouchTogglesStayOnWhenReleasedAndGoOffOnTheNextPress) {
    enterLevel();
    const glm::vec2 run = centreOf("RunBtn");
    // Two full taps: the first turns running on, the second off. The value is read with the finger
    // already lifted, so a button that works only while held fails the first pass.
    for (bool expected : {true, false}) {
        input().touchDown(1, run);
        frames(1);
        input().touchUp(1);
        frames(3);
        EXPECT_EQ(player->Inputs.runInput, expected);
    }
    EXPECT_TRUE(player->Inputs.usingMobileInputs);
}

TEST_F(PlayerLevel, TouchLookTurnsATenthPerPixelAndNotWhilePausedOrFromInformationPanels) {
    enterLevel();
    CameraController& cam = *player->camController;
    const glm::vec2 look = centreOf("LookArea");
    input().touchDown(2, look);
    frames(1);
    // Taken after the finger went down, so the touch itself is not counted as movement.
    const float before = cam.yRot;
    input().touchMove(2, look + glm::vec2(20.0f, 0.0f));
    frames(1);
    // Twenty pixels at a tenth of the sensitivity each: with a sensitivity of 1 that is a turn of
    // 2 degrees.
    EXPECT_NEAR(cam.yRot - before, 20.0f * cam.lookSensitivity / 10.0f, 1e-3f);
    LevelControl::GameStatusPause = true;
    const float paused = cam.yRot;
    // The offset is from the centre, so the finger travels another 40 pixels here and would turn
    // the view if the pause did not hold it.
    input().touchMove(2, look + glm::vec2(60.0f, 0.0f));
    frames(1);
    EXPECT_FLOAT_EQ(cam.yRot, paused) << "no turning while paused";
    LevelControl::GameStatusPause = false;
    input().touchUp(2);
    frames(2);
    // The weapon panel only shows information: a finger on it looks around.
    EXPECT_EQ(ui->pointerTargetAt(centreOf("WeaponHUD")), engine.find("LookArea"));
    EXPECT_EQ(ui->pointerTargetAt(centreOf("Minimap")), engine.find("LookArea"));
}

TEST(CameraLimits, TheClassDefaultPairStillLooksUpAndDown) {
    // The class's own pair is (65, -65): lower above upper. Ordered, the pitch still spans both ways.
    CameraController cam;
    // Sorting the pair before use makes its order irrelevant. Clamping with 65 as the lower bound
    // and -65 as the upper would leave no valid range.
    const float lower = std::min(cam.MinMaxAngle.x, cam.MinMaxAngle.y);
    const float upper = std::max(cam.MinMaxAngle.x, cam.MinMaxAngle.y);
    EXPECT_FLOAT_EQ(lower, -65.0f);
    EXPECT_FLOAT_EQ(upper, 65.0f);
}

TEST_F(PlayerLevel, MouseLookIsSmoothedAndPitchStopsAtTheLimits) {
    enterLevel();
    CameraController& cam = *player->camController;
    cam.MinMaxAngle = {65.0f, -65.0f};    // the class default order
    // Far more than the whole range in a single frame, so the pitch has to hit its limit. Looking
    // down is the positive direction, which makes the stop +65.
    input().setAxis("Mouse Y", -100.0f);  // hard down
    frames(1);
    EXPECT_FLOAT_EQ(cam.xRot, 65.0f);
    EXPECT_LT(cam.currentXRot, 65.0f) << "the view follows smoothly";
    input().setAxis("Mouse Y", 100.0f);
    frames(1);
    EXPECT_FLOAT_EQ(cam.xRot, -65.0f) << "and still looks up";
    input().setAxis("Mouse Y", 0.0f);
    // No more input: xRot stays at its limit as the target while currentXRot closes the gap, to
    // within 0.05 degrees after 120 frames.
    frames(120);
    EXPECT_NEAR(cam.currentXRot, -65.0f, 0.05f);
}

TEST_F(PlayerLevel, TheHeadBobsWhileWalkingButNotInSlowMotion) {
    enterLevel();
    CameraController& cam = *player->camController;
    input().setAxis("Vertical", 1.0f);
    float most = 0.0f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Keeps the largest distance from the rest position, because the bob swings through rest
        // and a single frame could catch it there.
        most = std::max(most, glm::length(cam.transform().localPosition() - cam.camPos));
    }
    EXPECT_GT(most, 0.005f);
    engine.time().setTimeScale(0.5f);
    // Taken after time was slowed, since the bob stops where it is. The exact comparison below
    // fails if the position is written with even a tiny change.
    const glm::vec3 held = cam.transform().localPosition();
    frames(20);
    EXPECT_EQ(cam.transform().localPosition(), held);
}

TEST_F(PlayerLevel, TheAwarenessSensorIsSilentWalkingAndHeardRunning) {
    enterLevel();
    gc_StateManager& sensor = *gc_StateManager::Instance;
    ob::GameObject* trigger = engine.find("Awareness Sensor");
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->compareTag("AwarenessTrigger"));
    EXPECT_EQ(trigger->layer(), 13);
    input().setAxis("Vertical", 1.0f);
    frames(10);
    // A radius of zero means walking is not heard at all, rather than only at a short distance.
    EXPECT_FLOAT_EQ(sensor.sensorRadius, 0.0f);
    input().pressButton("Run");
    frames(10);
    EXPECT_FLOAT_EQ(sensor.sensorRadius, player->Locomotion.HearRange);
}

}  // namespace
