#pragma once
// Scene names the front end loads by name (the build list maps them to files).

/// The one gameplay scene: every menu, screen and level runs in it.
inline constexpr char kGameplaySceneName[] = "01 Vantor FPS + Zedra - FPS Demo Scene";
