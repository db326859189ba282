#pragma once
// Grenades: the player carries a few (the HUD's grenade counter) and throws one from the camera; it
// bursts after its fuse, throwing the zombies it kills about as ragdolls.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"
#include "game/extras/explosion.h"

class ThrowablesHandler : public ob::Component {
public:
    static ob::Ref<ThrowablesHandler> Instance;
    /// Grenades carried at the level's start.
    int grenades = 3;
    int maxGrenades = 5;
    /// The grenade template (a body with a Grenade component).
    ob::Ref<ob::GameObject> grenadePrefab;
    /// Metres per second, along the view, a little upward.
    float throwSpeed = 14.0f;
    /// Seconds between throws (the throw keeps the weapons from switching meanwhile).
    float throwTime = 0.6f;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    /// Throws one grenade when one is left and no throw is under way.
    void ThrowGrenade();
    /// Adds grenades up to maxGrenades (a pick-up).
    void AddGrenades(int count);
    void writeLabel();

    static void registerType();

private:
    ob::Routine throwing();
    bool throwing_ = false;
    ob::Ref<ob::ui::RichText> shownOn_;  // the HUD label the count was last written to
};

/// On a thrown grenade: bursts `fuse` seconds after it was thrown.
class Grenade : public ob::Component {
public:
    float fuse = 2.0f;
    float radius = 7.0f;
    int damage = 200;
    float force = 15.0f;
    ob::Ref<ob::GameObject> explosionEffect;
    ob::Ref<ob::AudioClip> explosionSound;

    void onStart() override;
    static void registerType();

private:
    ob::Routine burst();
};
