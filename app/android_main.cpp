// Outbreak on Android: SDL's activity loads libmain.so and calls SDL_main on its own thread.
#include "app/program.h"
#include "engine/platform/android/android_entry.h"

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char** argv) {
    return ob::android::runApp(
        argc, argv, [](const std::vector<std::string>& args, ob::AndroidPlatform& platform) {
            ob::app::ProgramDef def;
            def.fullscreen = true;  // immersive: SDL hides the system bars of a fullscreen window
            def.shellReady = [&platform](ob::AppShell& shell) {
                shell.platform().addListener(&platform);
                platform.refreshSafeInsets();
            };
            return ob::app::runProgram(args, def);
        });
}
