#pragma once
// Applies the saved sound volume to its object's audio sources at each enabling and again shortly after,
// and plays
// the button click that fits the screen on display at that volume.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

class VolumeManagerSound : public ob::Component {
public:
    /// Real seconds between the enabling and the volume change.
    static constexpr float kApplyDelaySeconds = 0.2f;

    /// Click clips: 0 for ordinary screens, 1 for the mission-complete screen, 2 for the mission-failed one.
    std::vector<ob::Ref<ob::AudioClip>> Sounds;

    /// At once and again after kApplyDelaySeconds of real time, sets every source on the object to
    /// "SettingsSound".
    void onEnable() override;
    /// Plays the click once on the first source at volume scale "SettingsSound", over whatever it plays.
    void PlayButtonSound();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    void applyVolume();
    ob::Routine AfterLoadingRaiser();
};
