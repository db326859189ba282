#pragma once
// Driving the real gameplay scene, real player included, with the zombie tests' world: screens found by
// their instance names, waits for them on the stepped clock, and button presses. Its tests run in an
// executable of their own: the others replace the game's player types with the fixture player.
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/register_ui_types.h"
#include "game/player/vantor_fps_controller.h"
#include "game/screens/game_gui_assigner.h"
#include "zombie_fixture.h"

namespace zombietest {

class ZombieSceneTest : public ZombieTest {
protected:
    ZombieSceneTest() : ZombieTest(false) {
        ob::registerUiTypes();
        GameGUI_Assigner::resetStaticsForTests();
    }
    ~ZombieSceneTest() override { engine.scenes().setSource(nullptr); }

    /// The screen instance shown from template `name`, unless it is on its way out.
    ob::GameObject* screen(const std::string& name) {
        ob::GameObject* go = engine.find(name + "(Clone)");
        return go && !go->destroyPending() ? go : nullptr;
    }
    /// Steps until that screen is up, for at most `s` seconds.
    bool waitFor(const std::string& name, double s) {
        for (int k = 0; k < int(s / kStep) + 1 && !screen(name); ++k) steps(1);
        return screen(name) != nullptr;
    }
    /// Presses the active button of that object name, then steps one frame.
    void tap(const std::string& name) {
        ob::GameObject* go = engine.find(name);
        ASSERT_NE(go, nullptr) << name;
        go->getComponent<ob::ui::Button>()->press();
        steps(1);
    }
    /// The scene's player, with health enough to outlive the test.
    VantorFPSController* scenePlayer() {
        VantorFPSController* player = VantorFPSController::Instance.get();
        EXPECT_NE(player, nullptr);
        if (player) player->Health.currentHealth = 100000;
        return player;
    }
};

}  // namespace zombietest
