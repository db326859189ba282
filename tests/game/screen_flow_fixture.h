#pragma once
// The real gameplay scene on a stepped clock, as the boot scene hands over to it: started, its buttons
// tapped as their presses would run, and screens waited for by frames.
#include <sstream>
#include <string>

#include "app/startup.h"
#include "engine/core/trace.h"
#include "engine/input/input_system.h"
#include "engine/platform/ads/ads_sdk.h"
#include "engine/platform/ads/null_ads_sdk.h"
#include "engine/scene/yaml_scene_source.h"
#include "engine/ui/button.h"
#include "game/ads/ad_initialization.h"
#include "game/ads/ads_manager.h"
#include "game/screens/game_gui_assigner.h"
#include "game_fixture.h"

namespace gametest {

constexpr double kFrame = 1.0 / 60.0;

class ScreenFlow : public GameTest {
protected:
    ScreenFlow() : source(std::string(OB_SOURCE_DIR) + "/assets") {
        ob::app::registerAllTypes();
        GameGUI_Assigner::resetStaticsForTests();
        AdsManager::resetStaticsForTests();
        AdInitialization::resetStaticsForTests();
    }
    ~ScreenFlow() override {
        engine.scenes().setSource(nullptr);
        ob::ads::setSdk(nullptr);
        ob::trace::setEnabled(false);
        ob::trace::setStream(nullptr);
    }

    /// The ads manager as the boot scene leaves it: kept across loads, on an SDK that answers at once.
    AdsManager& installAds() {
        ob::ads::setSdk(&adsSdk);
        AdsManager& ads = engine.createObject("AdsManager").addComponent<AdsManager>();
        frames(1, kFrame);  // its start initialises the SDK
        return ads;
    }

    /// The gameplay scene loaded as the boot scene would hand over to it, and its first frame.
    void startGame() {
        std::string error;
        ASSERT_TRUE(ob::loadStartupScene(engine, source, "scenes/Gameplay", error)) << error;
        frames(1, kFrame);
    }

    /// The live screen instance of that template, or nullptr (one being destroyed does not count).
    ob::GameObject* screen(const std::string& templateName) {
        ob::GameObject* go = engine.find(templateName + "(Clone)");
        return go && !go->destroyPending() ? go : nullptr;
    }

    /// Taps the button on the active object of that name, as its onClick would run.
    void tap(const std::string& objectName) {
        ob::GameObject* go = engine.find(objectName);
        ASSERT_NE(go, nullptr) << "no active " << objectName;
        auto* button = go->getComponent<ob::ui::Button>();
        ASSERT_NE(button, nullptr) << objectName << " has no Button";
        button->press();
        frames(1, kFrame);
    }

    /// Steps frames until the screen is up; false after `seconds` of frames without it.
    bool waitFor(const std::string& templateName, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) + 1; ++i) {
            if (screen(templateName)) return true;
            frames(1, kFrame);
        }
        return screen(templateName) != nullptr;
    }

    /// Menu, missions, level `level`: through the loading screen and the reload to the briefing, then play.
    void enterLevel(int level) {
        tap("PlayBtn");
        tap("MissionBtn");
        tap("Level" + std::to_string(level));
        ASSERT_TRUE(waitFor("Gameplay_GUI", 5.0));
        ASSERT_TRUE(waitFor("Objective_GUI", 1.0));
        tap("PlayBtn");
        ASSERT_NE(screen("Gameplay_GUI"), nullptr);
    }

    float timeScale() { return engine.time().timeScale(); }

    /// Escape pressed for one frame and released, through the input layer.
    void escape() {
        ob::InputSystem::of(engine).scripted().pressKey(ob::KeyCode::Escape);
        frames(1, kFrame);
        ob::InputSystem::of(engine).scripted().releaseKey(ob::KeyCode::Escape);
        frames(1, kFrame);
    }

    ob::YamlSceneSource source;
    std::ostringstream trace;
    ob::NullAdsSdk adsSdk{ob::NullAdsDef{true}};
};

}  // namespace gametest
