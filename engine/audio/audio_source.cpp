/*
 * Turns the component's settings into voices on the AudioSystem's device. play() and playOneShot()
 * ask the system for a voice, keep its id and join the system's list of sources. From then on
 * AudioSystem::render calls sync() each frame, which frees finished voices and sends settings and
 * listener-relative positions again. stop() clears the ids at once and leaves the list entry to
 * the next frame. An id means something only on the device that gave it, so the system's serial is
 * compared before stop(), isPlaying() and the frame update use one.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/reflect/registry.h"

namespace ob {

namespace {

void warnNoSystem() {
    static bool warned = false;
    if (warned) return;
    warned = true;
    log::warning("audio: no AudioSystem for this engine; sounds are not played");
}

}  // namespace

// Used where a missing system deserves the log line: starting, pausing and resuming. stop() and
// isPlaying() look the system up themselves and stay quiet.
AudioSystem* AudioSource::liveSystem() {
    Engine* engine = gameObject().engine();
    if (!engine) return nullptr;  // a template
    AudioSystem* system = AudioSystem::of(*engine);
    if (!system) {
        warnNoSystem();
        return nullptr;
    }
    if (playback_.system != system->serial_) {
        // Voices of a system that is gone (or another one): nothing of them is left to stop.
        playback_ = Playback();
        playback_.system = system->serial_;
    }
    return system;
}

VoiceParams AudioSource::paramsFor(AudioSystem& system, float scale, bool looping) {
    VoiceParams p;
    // Volume is clamped before scaling, so volume 3 with scale 0.5 gives 0.5, not 1. The product
    // is clamped again: volume 0.8 with scale 2 makes 1.6 and plays at 1. Muting only zeroes the
    // gain, so a muted voice keeps running and is heard from its current place when unmuted.
    p.gain = mute ? 0.0f : std::clamp(std::clamp(volume, 0.0f, 1.0f) * std::max(scale, 0.0f), 0.0f, 1.0f);
    p.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    p.loop = looping;
    // Uses the listener pose cached in the system, so callers refresh the listener before coming
    // here.
    p.position = system.relative(transform().position(), spatialBlend);
    // Kept above zero because the fall-off divides by it: a minimum of 0 at distance 0 would be 0
    // / 0. The maximum is then raised to at least this value, so the range is never inverted.
    p.minDistance = std::max(minDistance, 0.01f);
    p.maxDistance = std::max(maxDistance, p.minDistance);
    return p;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    AudioSystem* system = liveSystem();
    if (!system) return;
    AudioDevice& device = *system->device_;
    // The old voice goes first, which frees its slot for the new one even when the device is full.
    // It also goes when the clip turns out to be null or empty below, so play() then just ends the
    // old sound.
    if (playback_.main) device.stop(playback_.main);
    playback_.main = 0;
    // Playing ends a pause for the whole source: held one-shots resume along with the restarted
    // clip.
    if (playback_.paused) {
        playback_.paused = false;
        for (const OneShot& s : playback_.shots) device.setPaused(s.voice, false);
    }
    AudioClip* c = clip.get();
    if (!c || c->empty()) return;
    system->refreshListener();
    playback_.main = system->startVoice(*c, paramsFor(*system, 1.0f, loop));
    if (playback_.main) system->track(*this);
}

// Clears the ids even when the system is gone or has another serial, but calls the device only on
// a match, since the same number could name someone else's voice there. The tracked flag stays set
// because the source is still in the system's list; the next render finds nothing left and removes
// it.
void AudioSource::stop() {
    Engine* engine = gameObject().engine();
    AudioSystem* system = engine ? AudioSystem::of(*engine) : nullptr;
    if (system && playback_.system == system->serial_) {
        AudioDevice& device = *system->device_;
        if (playback_.main) device.stop(playback_.main);
        for (const OneShot& s : playback_.shots) device.stop(s.voice);
    }
    playback_.main = 0;
    playback_.shots.clear();
    playback_.paused = false;
}

void AudioSource::pause() {
    AudioSystem* system = liveSystem();
    if (!system) return;
    playback_.paused = true;
    if (playback_.main) system->device_->setPaused(playback_.main, true);
    for (const OneShot& s : playback_.shots) system->device_->setPaused(s.voice, true);
}

void AudioSource::unPause() {
    AudioSystem* system = liveSystem();
    // Without a preceding pause() there is nothing to resume; play() may also have ended the pause
    // already.
    if (!system || !playback_.paused) return;
    playback_.paused = false;
    if (playback_.main) system->device_->setPaused(playback_.main, false);
    for (const OneShot& s : playback_.shots) system->device_->setPaused(s.voice, false);
}

void AudioSource::playOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot || oneShot->empty() || !isActiveAndEnabled()) return;
    AudioSystem* system = liveSystem();
    if (!system) return;
    system->refreshListener();
    const VoiceId id = system->startVoice(*oneShot, paramsFor(*system, volumeScale, false));
    if (!id) return;
    // The scale is kept beside the id so that sync() can multiply it with whatever volume the
    // source has by then.
    playback_.shots.push_back({id, volumeScale});
    system->track(*this);
}

bool AudioSource::isPlaying() const {
    Engine* engine = gameObject().engine();
    const AudioSystem* system = engine ? AudioSystem::of(*engine) : nullptr;
    if (!system || playback_.system != system->serial_) return false;
    const AudioDevice& device = *system->device_;
    if (playback_.main && device.state(playback_.main) == VoiceState::Playing) return true;
    return std::any_of(playback_.shots.begin(), playback_.shots.end(),
                       [&](const OneShot& s) { return device.state(s.voice) == VoiceState::Playing; });
}

void AudioSource::playClipAtPoint(AudioClip* clip, const glm::vec3& position, float volume) {
    if (!clip || clip->empty()) return;
    Engine* engine = Engine::currentOrNull();
    AudioSystem* system = engine ? AudioSystem::of(*engine) : nullptr;
    if (!system) {
        warnNoSystem();
        return;
    }
    system->playAtPoint(*clip, position, volume);
}

// A finished voice still holds its slot until stop() is called on it, hence the stop calls on
// voices that already read Stopped. Paused voices are not Stopped, so they keep the source in the
// list.
bool AudioSource::sync(AudioSystem& system) {
    AudioDevice& device = *system.device_;
    if (playback_.main && device.state(playback_.main) == VoiceState::Stopped) {
        device.stop(playback_.main);
        playback_.main = 0;
    }
    std::erase_if(playback_.shots, [&](const OneShot& s) {
        if (device.state(s.voice) != VoiceState::Stopped) return false;
        device.stop(s.voice);
        return true;
    });
    if (!playback_.main && playback_.shots.empty()) return false;
    if (playback_.main) device.update(playback_.main, paramsFor(system, 1.0f, loop));
    for (const OneShot& s : playback_.shots) device.update(s.voice, paramsFor(system, s.scale, false));
    return true;
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

// May follow onDisable; a second stop() finds no ids and does nothing.
void AudioSource::onDestroy() { stop(); }

void AudioSource::registerType() {
    // Only settings and commands are registered; the playback state stays private to the running
    // source.
    registerComponent<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .operation("Play", &AudioSource::play)
        .operation("Stop", &AudioSource::stop)
        .operation("Pause", &AudioSource::pause)
        .operation("UnPause", &AudioSource::unPause);
}

}  // namespace ob
