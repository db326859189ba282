#include "game/frontend/load_level_splash_script.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "game/frontend/scene_names.h"
#include "game/level/pref_keys.h"

namespace {
constexpr float kReadDoneProgress = 0.9f;  // an asynchronous load's progress once its file is read
}  // namespace

void LoadLevel_splashScript::onEnable() {
    if (slider) slider->setValue(0.0f);
    ob::PrefStore& prefs = ob::prefs::store();
    if (!prefs.hasKey(PrefKeys::kSettingsSound)) prefs.setFloat(PrefKeys::kSettingsSound, 1.0f);
    if (!prefs.hasKey(PrefKeys::kSettingsMusic)) prefs.setFloat(PrefKeys::kSettingsMusic, 1.0f);
    if (!prefs.hasKey(PrefKeys::kTotalLevelsCleared)) prefs.setInt(PrefKeys::kTotalLevelsCleared, 1);
}

void LoadLevel_splashScript::onStart() {
    if (is_splash) invoke([this] { start_loading(); }, kSplashSeconds);
}

void LoadLevel_splashScript::start_loading() { startRoutine(load_level()); }

ob::Routine LoadLevel_splashScript::load_level() {
    if (is_splash) ob::prefs::store().setInt(PrefKeys::kFirstTimePP, 1);
    ob::Engine* engine = gameObject().engine();
    if (!engine) co_return;
    asyncOpr = engine->scenes().loadSceneAsync(kGameplaySceneName);
    if (!asyncOpr) co_return;  // unknown scene: the scene manager has logged it
    while (true) {
        if (asyncOpr->isDone()) {
            engine->time().setTimeScale(1.0f);
            co_return;
        }
        // The load reads the file up to 0.9 and then only has to build the scene: a read that is done
        // shows as a full bar (the scene manager keeps one frame for it).
        if (slider) slider->setValue(std::min(1.0f, asyncOpr->progress() / kReadDoneProgress));
        co_await ob::nextFrame();
    }
}

void LoadLevel_splashScript::registerType() {
    ob::registerComponent<LoadLevel_splashScript>("LoadLevel_splashScript")
        .field("slider", &LoadLevel_splashScript::slider)
        .field("is_splash", &LoadLevel_splashScript::is_splash)
        .operation("start_loading", &LoadLevel_splashScript::start_loading);
}
