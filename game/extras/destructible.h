#pragma once
// A prop that shots, swings and blasts can break (tag "Destructible"). An explosive one, like the red
// barrel, blows up when it breaks.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class Destructible : public ob::Component {
public:
    int Health = 30;
    bool explosive = true;
    /// Metres.
    float explosionRadius = 6.0f;
    int explosionDamage = 150;
    float explosionForce = 12.0f;
    /// Effect template shown where it breaks.
    ob::Ref<ob::GameObject> explosionEffect;
    ob::Ref<ob::AudioClip> explosionSound;

    /// Takes the damage; at 0 or below it breaks (once): explodes if explosive, then is destroyed.
    void OnDamage(int amount);
    bool broken() const { return broken_; }

    static void registerType();

private:
    bool broken_ = false;
};
