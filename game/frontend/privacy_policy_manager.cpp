/*
 * Handles the prompt's two buttons. Accepting stores the preferences and then starts a routine
 * that waits, requests the gameplay scene and resets the time scale. The link button opens the
 * policy page and changes no preference.
 */
#include "game/frontend/privacy_policy_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/ads/open_url.h"
#include "engine/platform/ads/platform_settings.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "game/frontend/scene_names.h"
#include "game/level/pref_keys.h"

void PrivacyPolicyManager::privacyPolicyAcceptBtnClick() {
    playClick();
    ob::prefs::store().setInt(PrefKeys::kFirstTimePrivacyPolicy, 1);
    ob::prefs::store().setInt(PrefKeys::kGameCash, kStartingCash);
    startRoutine(load_level());
}

void PrivacyPolicyManager::privacyPolicyLinkClick() {
    playClick();
    const std::string& url = ob::platformSettings().privacyPolicyUrl;
    // Only a refusal is logged; other results pass silently.
    if (ob::openUrl(url) == ob::OpenUrlStatus::Refused)
        ob::log::warning("privacy policy address refused: \"", url, "\"");
}

void PrivacyPolicyManager::playClick() {
    // Without an AudioSource the click is skipped and the button's action still goes ahead.
    if (auto* source = gameObject().getComponent<ob::AudioSource>())
        source->playOneShot(buttonClickSound, kClickVolumeScale);
}

ob::Routine PrivacyPolicyManager::load_level() {
    // This wait uses scaled time, so it would not advance at a time scale of 0.
    co_await ob::seconds(kLoadDelaySeconds);
    ob::Engine* engine = gameObject().engine();
    if (!engine) co_return;
    asyncOpr = engine->scenes().loadSceneAsync(kGameplaySceneName);
    // Set as soon as the load is requested, without waiting for it to finish.
    engine->time().setTimeScale(1.0f);
}

void PrivacyPolicyManager::registerType() {
    ob::registerComponent<PrivacyPolicyManager>("PrivacyPolicyManager")
        .field("buttonClickSound", &PrivacyPolicyManager::buttonClickSound)
        .operation("privacyPolicyAcceptBtnClick", &PrivacyPolicyManager::privacyPolicyAcceptBtnClick)
        .operation("privacyPolicyLinkClick", &PrivacyPolicyManager::privacyPolicyLinkClick);
}
