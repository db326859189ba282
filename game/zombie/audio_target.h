#pragma once
// A sound attractor: a brief noise pulse that zombies treat like the player's awareness sensor, and
// that then stays behind as a destination.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/collider.h"

class AudioTarget : public ob::Component {
public:
    bool enableAtStart = false;
    ob::Ref<ob::AudioClip> clipToPlay;
    float AudioRange = 5.0f;  ///< metres

    /// One pulse: an "AwarenessTrigger" sphere of AudioRange that shrinks away over 0.3 s, then becomes
    /// a "Destination".
    void EnableAudioTarget();
    void onStart() override;
    static void registerType();

private:
    ob::Routine startLater();
    ob::Routine shrink(ob::Ref<ob::SphereCollider> sphere);
};
