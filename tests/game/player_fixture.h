#pragma once
// The player tests' world: the real gameplay scene entered at level 1 through its screens, with the UI
// routing pointers, a trace to read, the scripted input source, and a fixture zombie (a solid body
// tagged "ZedraZombie" with a "headshot" head) that records the damage it takes.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "engine/core/trace.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/ads/ads_sdk.h"
#include "engine/platform/ads/null_ads_sdk.h"
#include "engine/scene/yaml_scene_source.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/ads/ad_initialization.h"
#include "game/ads/ads_manager.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/zombie_target.h"
#include "game/screens/game_gui_assigner.h"
#include "game_fixture.h"

namespace gametest {

inline constexpr double kFrame = 1.0 / 60.0;

/// What the zombie side must give a shot or a swing: here it only counts.
struct FixtureZombie : ob::Component, ZombieTarget {
    int health = 100;
    bool dead = false;
    std::vector<int> taken;
    std::vector<HitPush> pushes;
    int ragdolls = 0;
    void takeHit(int amount, const HitPush& push) override {
        taken.push_back(amount);
        pushes.push_back(push);
        health -= amount;
        if (health <= 0) dead = true;
    }
    bool dying() const override { return dead; }
    int healthLeft() const override { return health; }
    void ragdollDeath(const glm::vec3&, float, float) override {
        ++ragdolls;
        dead = true;
    }
    int total() const {
        int t = 0;
        for (int d : taken) t += d;
        return t;
    }
};

class PlayerLevel : public GameTest {
protected:
    PlayerLevel() : source(std::string(OB_SOURCE_DIR) + "/assets") {
        ob::app::registerAllTypes();
        GameGUI_Assigner::resetStaticsForTests();
        AdsManager::resetStaticsForTests();
        AdInitialization::resetStaticsForTests();
        ob::ads::setSdk(&adsSdk);
        ui = std::make_unique<ob::ui::UiSystem>(engine);
        ui->setScreenSize({1280, 720});
        ob::trace::setStream(&trace);
        ob::trace::setEnabled(true);
    }
    ~PlayerLevel() override {
        ob::trace::setEnabled(false);
        ob::trace::setStream(nullptr);
        engine.scenes().setSource(nullptr);
        ob::ads::setSdk(nullptr);
        ui.reset();
    }

    ob::ScriptedInput& input() { return ob::InputSystem::of(engine).scripted(); }

    /// Menu, missions, level 1, briefing, play: the player stands at the level's start.
    void enterLevel() {
        loadMenu();
        playLevel1();
    }

    /// The gameplay scene as the boot scene hands over to it: the main menu.
    void loadMenu() {
        std::string error;
        ASSERT_TRUE(ob::loadStartupScene(engine, source, "scenes/Gameplay", error)) << error;
        frames(1);
    }

    /// From the menu into level 1 and past its briefing.
    void playLevel1() {
        press("PlayBtn");
        press("MissionBtn");
        press("Level1");
        ASSERT_TRUE(waitFor("Gameplay_GUI(Clone)", 5.0));
        ASSERT_TRUE(waitFor("Objective_GUI(Clone)", 1.0));
        press("PlayBtn");
        frames(30);  // the HUD is bound and the player has settled on the street
        player = VantorFPSController::Instance.get();
        ASSERT_NE(player, nullptr);
    }

    /// The button's onClick, as a click would run it.
    void press(const std::string& name) {
        ob::GameObject* go = engine.find(name);
        ASSERT_NE(go, nullptr) << "no active " << name;
        go->getComponent<ob::ui::Button>()->press();
        frames(1);
    }

    bool waitFor(const std::string& name, double seconds) {
        for (int i = 0; i < int(seconds / kFrame) + 1; ++i) {
            if (ob::GameObject* go = engine.find(name); go && !go->destroyPending()) return true;
            frames(1);
        }
        return false;
    }

    /// The screen-pixel centre of a HUD widget.
    glm::vec2 centreOf(const std::string& name) {
        ob::GameObject* go = engine.find(name);
        EXPECT_NE(go, nullptr) << name;
        return go ? go->getComponent<ob::ui::RectTransform>()->screenCenter() : glm::vec2(0.0f);
    }

    /// A fixture zombie `distance` metres ahead of the player's eye, its head collider on top.
    FixtureZombie& zombieAhead(float distance, float side = 0.0f) {
        const ob::Transform& eye = ob::Camera::main()->transform();
        glm::vec3 ahead = eye.forward();
        ahead.y = 0.0f;
        ahead = glm::normalize(ahead);
        const glm::vec3 right(ahead.z, 0.0f, -ahead.x);
        glm::vec3 at = eye.position() + ahead * distance + right * side;
        at.y = eye.position().y - 0.65f;  // the body below the eye, the head at eye level
        ob::GameObject& body = engine.createObject("FixtureZombie");
        body.setTag("ZedraZombie");
        body.transform().setPosition(at);
        body.addComponent<ob::BoxCollider>().size = {0.6f, 1.0f, 0.6f};
        ob::GameObject& head = engine.createObject("Head", &body.transform());
        head.setTag("headshot");
        head.transform().setLocalPosition({0.0f, 0.65f, 0.0f});
        head.addComponent<ob::SphereCollider>().radius = 0.25f;
        // Its sensor sphere, as a real zombie has: shots and the aim test must see past it.
        ob::GameObject& sensor = engine.createObject("Sensor", &body.transform());
        sensor.setLayer(12);
        sensor.addComponent<ob::SphereCollider>().radius = 10.0f;
        sensor.getComponent<ob::SphereCollider>()->isTrigger = true;
        FixtureZombie& z = body.addComponent<FixtureZombie>();
        ob::Physics::syncTransforms();
        return z;
    }

    /// Trace lines that contain `what`.
    int traced(const std::string& what) const {
        int n = 0;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);)
            if (line.find(what) != std::string::npos) ++n;
        return n;
    }

    ob::YamlSceneSource source;
    std::ostringstream trace;
    ob::NullAdsSdk adsSdk{ob::NullAdsDef{true}};
    std::unique_ptr<ob::ui::UiSystem> ui;
    VantorFPSController* player = nullptr;
};

}  // namespace gametest
