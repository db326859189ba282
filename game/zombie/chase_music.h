#pragma once
// The level's tension layer: a looping music bed that swells while any zombie chases and dies away once
// the area is clear. Put it on an object in the gameplay scene; it plays through its own 2D source.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class ChaseMusic : public ob::Component {
public:
    ob::Ref<ob::AudioClip> clip;  ///< the loop
    float chaseVolume = 0.6f;     ///< [0, 1] at full swell, before the music setting
    float riseSeconds = 1.5f;     ///< from silence to full swell
    float fallSeconds = 5.0f;     ///< from full swell back to silence

    /// The layer's volume now, before the music setting, [0, chaseVolume].
    float level() const { return level_; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    static void registerType();

private:
    ob::Ref<ob::AudioSource> source_;
    float level_ = 0.0f;
    float musicSetting_ = 1.0f;
};
