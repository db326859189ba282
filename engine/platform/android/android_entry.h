#pragma once
// The app's start on Android, from SDL's activity (SDL_main runs on SDL's own Java thread).
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/android/android_platform.h"

namespace ob::android {

/// Runs the game with its command line and the live Android layer; returns the exit status.
using GameMain = std::function<int(const std::vector<std::string>& args, AndroidPlatform& platform)>;

/// Sets SDL's Android hints (the back button comes as a key, which the game reads as back or pause),
/// copies the package's assets into the app's storage on the first start of a build, makes the Android
/// layer over the activity's Java VM and runs `gameMain` with the command line SDL passed plus
/// --assets, --prefs and --font for the phone. 1 (logged) when there is no VM or the assets cannot be
/// copied.
int runApp(int argc, char** argv, const GameMain& gameMain);

}  // namespace ob::android
