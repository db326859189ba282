#include "engine/platform/android/android_entry.h"

#include <SDL.h>
#include <jni.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

// SDL's Android calls; its headers declare them only when building for Android, and only an Android
// build links this file into the app.
extern "C" {
void* SDL_AndroidGetJNIEnv(void);
const char* SDL_AndroidGetInternalStoragePath(void);
}

namespace ob::android {

namespace {
// The phone's own UI font, present on every Android release the game supports.
constexpr const char* kSystemFont = "/system/fonts/Roboto-Regular.ttf";
}  // namespace

int runApp(int argc, char** argv, const GameMain& gameMain) {
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK || !vm) {
        log::error("android: no Java VM for this thread");
        return 1;
    }
    const char* storage = SDL_AndroidGetInternalStoragePath();
    if (!storage) {
        log::error("android: no internal storage: ", SDL_GetError());
        return 1;
    }
    const std::string home(storage);
    // The game reads its assets from the package in place, at "assets/..." (the default assets folder;
    // the APK holds them under assets/assets/). SDL looks in the app's storage first for a relative
    // path, so the copy that earlier builds made there would hide the package's files: it goes.
    std::error_code ec;
    std::filesystem::remove_all(home + "/assets", ec);
    // Caches made at run time (the baked navmeshes) go where the app may write.
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 0);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    args.insert(args.end(), {"--prefs", home + "/prefs.sqlite", "--font", kSystemFont});
    AndroidPlatform platform(vm);
    return gameMain(args, platform);
}

}  // namespace ob::android
