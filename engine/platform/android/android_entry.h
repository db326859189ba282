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
/// makes the Android layer over the activity's Java VM and runs `gameMain` with the command line SDL
/// passed plus --prefs and --font for the phone; the assets are read from the package in place, at the
/// default assets folder "assets". 1 (logged) when there is no VM or no app storage.
int runApp(int argc, char** argv, const GameMain& gameMain);

}  // namespace ob::android
