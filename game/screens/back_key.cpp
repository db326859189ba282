#include "game/screens/back_key.h"

#include <string_view>

#include "engine/input/input_system.h"
#include "engine/reflect/registry.h"
#include "engine/ui/button.h"
#include "game/screens/game_gui_assigner.h"

namespace {

// Each screen and the button that leads back from it; the HUD's is the pause button. The menu's back
// is the quit prompt, as on a phone.
struct BackButton {
    std::string_view screen;
    std::string_view button;
};
constexpr BackButton kBackButtons[] = {
    {"Gameplay_GUI(Clone)", "PauseBtn"},
    {"Pause_GUI(Clone)", "ResumeBtn"},
    {"Settings_GUI(Clone)", "CloseBtn"},
    {"ModeSelection_GUI(Clone)", "BackBtn"},
    {"MissionSelection_GUI(Clone)", "BackBtn"},
    {"RateUs_GUI(Clone)", "CloseBtn"},
    {"GameQuit_GUI(Clone)", "NoBtn"},
    {"InfoMessage_GUI(Clone)", "OkBtn"},
    {"Complete_GUI(Clone)", "MenuBtn"},
    {"GameOver_GUI(Clone)", "MenuBtn"},
    {"Menu_GUI(Clone)", "QuitBtn"},
};

}  // namespace

void BackKey::onUpdate() {
    if (!ob::gameInput().getKeyDown(ob::KeyCode::Escape)) return;
    for (const BackButton& entry : kBackButtons) {
        ob::GameObject* screen = GameGUI_Assigner::liveScreen(entry.screen);
        if (!screen) continue;
        for (ob::ui::Button* button : screen->getComponentsInChildren<ob::ui::Button>()) {
            if (button->gameObject().name() != entry.button) continue;
            button->press();
            break;
        }
        return;
    }
}

void BackKey::registerType() { ob::registerComponent<BackKey>("BackKey"); }
