#pragma once
// What the bots see of the screens: the screen on top, a button inside it, and whether a tap at the
// button's centre would reach it (a covered or missing button shows up as it would for a player).
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace ob {
class Engine;
class GameObject;
}  // namespace ob

namespace autoplay {

/// "Menu_GUI" for "Menu_GUI(Clone)".
std::string_view templateOf(std::string_view instance);
/// The screen instance on top (the last active root named "..._GUI(Clone)"), never the loading ad.
ob::GameObject* topScreen(ob::Engine& engine);
/// The active object of that name inside `root` (several screens have a "PlayBtn").
ob::GameObject* findInside(ob::GameObject& root, std::string_view name);
/// The button's centre in screen pixels when a pointer there reaches it; false with the reason.
bool tapPoint(ob::GameObject* screen, std::string_view button, glm::vec2& centre, std::string& why);

}  // namespace autoplay
