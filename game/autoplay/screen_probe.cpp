/*
 * Answers from the live scene which screen is on top and where one of its buttons can be tapped.
 * The screen found by topScreen is handed to tapPoint, which searches it with findInside, works
 * out the button's centre in pixels and asks the UI system what a pointer there would hit. Nothing
 * is kept between calls, so each answer describes the scene at the moment of the call.
 */
#include "game/autoplay/screen_probe.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace autoplay {
namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";
// Longer than the plain clone suffix, so a cloned root whose name lacks "_GUI" is not taken for a
// screen.
constexpr std::string_view kScreenSuffix = "_GUI(Clone)";
// Shown over any screen and never the presenter's current one; the bots wait for it to go.
constexpr std::string_view kOverlay = "LoadingAd_GUI(Clone)";

// The size test has to come first: with a tail longer than s the unsigned subtraction would wrap.
bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

// The result views the caller's characters, so that string must outlive it; a name without the
// suffix comes back whole.
std::string_view templateOf(std::string_view instance) {
    return endsWith(instance, kCloneSuffix) ? instance.substr(0, instance.size() - kCloneSuffix.size())
                                            : instance;
}

ob::GameObject* topScreen(ob::Engine& engine) {
    const std::vector<ob::GameObject*> roots = engine.rootObjects();
    // Walks backwards because a later root lies above an earlier one.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        ob::GameObject* go = *it;
        if (!go || go->destroyPending() || !go->activeInHierarchy()) continue;
        if (endsWith(go->name(), kScreenSuffix) && go->name() != kOverlay) return go;
    }
    return nullptr;
}

// Searches depth first, parent before children, and returns the first match. An inactive object
// ends the search of its whole branch, so a button under a hidden panel is not found.
ob::GameObject* findInside(ob::GameObject& root, std::string_view name) {
    if (!root.activeInHierarchy()) return nullptr;
    if (root.name() == name) return &root;
    for (ob::Transform* child : root.transform().children())
        if (ob::GameObject* found = findInside(child->gameObject(), name)) return found;
    return nullptr;
}

// `centre` is left alone when the button is missing, but is already written when the button turns
// out to be covered.
bool tapPoint(ob::GameObject* screen, std::string_view button, glm::vec2& centre, std::string& why) {
    ob::GameObject* go = screen ? findInside(*screen, button) : nullptr;
    ob::ui::UiSystem* ui = ob::ui::UiSystem::current();
    if (!go || !ob::ui::rootCanvasOf(*go) || !ui) {
        why = "no " + std::string(button);
        return false;
    }
    centre = ob::ui::layoutOf(*go).canvasCenter() * ob::ui::screenScaleOf(*go);
    ob::GameObject* target = ui->pointerTargetAt(centre);
    // Only a hit on the button object itself counts; a hit on one of its own children is reported
    // as covered too.
    if (target != go) {
        why = std::string(button) + " is covered" + (target ? " by " + target->name() : std::string());
        return false;
    }
    return true;
}

}  // namespace autoplay
