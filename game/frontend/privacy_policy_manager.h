#pragma once
// The privacy-policy prompt of the boot scene: accepting grants the starting cash and loads the
// gameplay scene; the link opens the policy page in the browser. Its object carries an AudioSource.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"

class PrivacyPolicyManager : public ob::Component {
public:
    /// Cash every acceptance sets, replacing what was held.
    static constexpr int kStartingCash = 1000;
    /// Seconds of scaled time between the acceptance and the start of the load.
    static constexpr float kLoadDelaySeconds = 1.0f;
    /// Volume scale of the click (the source caps the result at full volume).
    static constexpr float kClickVolumeScale = 10.0f;

    /// Played on both buttons.
    ob::Ref<ob::AudioClip> buttonClickSound;
    /// The asynchronous load started by the acceptance.
    std::shared_ptr<ob::AsyncOperation> asyncOpr;

    /// Accept button: click, marks the acceptance, sets the cash to kStartingCash, loads the game 1 s later.
    void privacyPolicyAcceptBtnClick();
    /// Link button: click, then opens the privacy-policy page (platform settings). The prompt stays.
    void privacyPolicyLinkClick();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    void playClick();
    ob::Routine load_level();
};
