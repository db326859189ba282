/*
 * Fades a looping 2D music source in while a zombie chases and out afterwards. onCreate finds or
 * adds the source and silences it, onStart reads the player's music setting, and onUpdate moves
 * level_ and derives both playback and volume from it.
 */
#include "game/zombie/chase_music.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "game/level/pref_keys.h"
#include "game/zombie/zedra_zombie_state_manager.h"

void ChaseMusic::onCreate() {
    ob::AudioSource* s = gameObject().getComponent<ob::AudioSource>();
    if (!s) s = &gameObject().addComponent<ob::AudioSource>();
    s->playOnAwake = false;
    s->loop = true;
    s->spatialBlend = 0.0f;
    s->volume = 0.0f;
    source_ = s;
}

void ChaseMusic::onStart() {
    ob::PrefStore& prefs = ob::prefs::store();
    // Read once, at start; a missing key counts as full volume.
    musicSetting_ = prefs.hasKey(PrefKeys::kSettingsMusic) ? prefs.getFloat(PrefKeys::kSettingsMusic) : 1.0f;
}

void ChaseMusic::onUpdate() {
    ob::AudioSource* s = source_.get();
    if (!s) return;
    const float top = std::clamp(chaseVolume, 0.0f, 1.0f);
    const float dt = ob::gameTime().deltaTime;  // held while the game is paused
    // Both ramps scale with top, so the times hold for any chaseVolume above 0: 0.6 over 1.5 s
    // rises by 0.4 per second. The 0.01 floor prevents a division by zero.
    if (ZedraZombieStateManager::anyChasing())
        level_ = std::min(top, level_ + dt * top / std::max(riseSeconds, 0.01f));
    else
        level_ = std::max(0.0f, level_ - dt * top / std::max(fallSeconds, 0.01f));

    // The loop plays only while it can be heard, and picks up from its start at the next chase.
    if (level_ > 0.0f && !s->isPlaying()) {
        s->clip = clip;
        s->play();
    } else if (level_ <= 0.0f && s->isPlaying()) {
        s->stop();
    }
    // The setting is applied after the ramp, so level() stays independent of it: 0.6 at a setting
    // of 0.5 plays at 0.3.
    s->volume = level_ * std::clamp(musicSetting_, 0.0f, 1.0f);
}

void ChaseMusic::registerType() {
    ob::registerComponent<ChaseMusic>("ChaseMusic")
        .field("clip", &ChaseMusic::clip)
        .field("chaseVolume", &ChaseMusic::chaseVolume)
        .field("riseSeconds", &ChaseMusic::riseSeconds)
        .field("fallSeconds", &ChaseMusic::fallSeconds);
}
