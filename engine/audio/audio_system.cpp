/*
 * Opens a device, falls back to the null device when that fails, and then runs sound once per
 * engine frame. Sources and fixed-point sounds get voices through startVoice(); render() advances
 * the device, refreshes the listener, and updates or frees both kinds of voice. Positions are
 * stored in world space and converted with the cached listener pose, so the listener has to be
 * refreshed before voices are placed. Clip samples may be made ahead by a baker that render()
 * starts, and releaseMemory() ends that work.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_baker.h"
#include "engine/audio/clip_library.h"
#include "engine/core/log.h"

namespace ob {

namespace {

// Systems by engine; main thread only, like the engine itself.
std::vector<AudioSystem*>& systems() {
    static std::vector<AudioSystem*> list;
    return list;
}
// Starts at 1 because a source that has not met a system holds 0, which must match none. Counting
// up gives each system its own serial, even one made at the address of a destroyed one.
uint64_t gNextSerial = 1;

}  // namespace

AudioSystem::AudioSystem(Engine& engine, const AudioDef& def)
    : engine_(engine),
      serial_(gNextSerial++),
      bakeThreads_(def.bakeThreads),
      maxVoices_(std::clamp(def.maxVoices, 1, 255)) {
    std::string error;
    switch (def.device) {
        case AudioDeviceKind::Null:
            device_ = makeNullDevice(maxVoices_);
            log::info("audio: null device; sounds are silent and only timed");
            break;
        case AudioDeviceKind::Loopback:
            device_ = openLoopbackDevice(
                std::clamp(def.loopbackRate, AudioClip::kMinRate, AudioClip::kMaxRate), maxVoices_, error);
            if (device_) {
                // kind_ starts as Null, so the fallback branches leave it alone and deviceKind()
                // reports what really opened.
                kind_ = AudioDeviceKind::Loopback;
            } else {
                device_ = makeNullDevice(maxVoices_);
                log::warning("audio: no loopback device (", error, "); using the null device");
            }
            break;
        case AudioDeviceKind::Default:
            device_ = openOpenAlDevice(def.deviceName, maxVoices_, error);
            if (device_) {
                kind_ = AudioDeviceKind::Default;
                log::info("audio: playing through \"", device_->name(), "\"");
            } else {
                device_ = makeNullDevice(maxVoices_);
                log::warning("audio: no sound device (", error, "); sounds are silent");
            }
            break;
    }
    deviceName_ = device_->name();
    setMasterVolume(def.masterVolume);
    if (def.installClips) {
        std::vector<std::shared_ptr<PcmSource>> sources = installClipLibrary(engine_.assets());
        clipSources_ = sources;
        if (kind_ != AudioDeviceKind::Null) toBake_ = std::move(sources);  // the null device only times them
    }
    // Joined last, when device_ is set: render() and the sources use it without a null check.
    systems().push_back(this);
    engine_.addSystem(this);
}

AudioSystem::~AudioSystem() {
    // Leaves the engine and the lookup list before the members are destroyed, so neither can hand
    // out a system without a device. Destroying the baker then waits for the clips its threads
    // have in hand.
    engine_.removeSystem(this);
    std::erase(systems(), this);
    // The device takes its voices with it; sources notice the serial change and forget theirs.
}

AudioSystem* AudioSystem::of(const Engine& engine) {
    // Searched from the back so that the newest system for an engine wins; once that one is
    // destroyed, an older one is found again.
    auto& list = systems();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (&(*it)->engine_ == &engine) return *it;
    return nullptr;
}

void AudioSystem::setMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    device_->setMasterGain(masterVolume_);
}

bool AudioSystem::renderLoopback(float* out, int frames) { return device_->render(out, frames); }

int AudioSystem::loopbackRate() const { return device_->sampleRate(); }

int AudioSystem::voiceCount() const { return device_->voiceCount(); }

std::vector<HeardVoice> AudioSystem::heard() const {
    std::vector<HeardVoice> out;
    device_->heard(out);
    return out;
}

// Resetting the baker joins its threads, so this can wait for the clips they are making, and none
// of them can refill a source after the loop below has released it. Clearing toBake_ covers a call
// before the second frame, when the baker has not started yet and now never will.
void AudioSystem::releaseMemory(Engine&, MemoryReleased& released) {
    // No more making ahead: the baker would make again what goes here. Clips are made on first play.
    baker_.reset();
    toBake_.clear();
    released.bytes += device_->releaseIdleBuffers();
    for (const std::shared_ptr<PcmSource>& source : clipSources_) released.bytes += source->release();
}

// The order matters: time moves first, so that voices ending in this step already read Stopped
// below, and the listener is refreshed before any position is made relative to it.
void AudioSystem::render(Engine& engine) {
    // Sound runs in real time: the time scale does not slow it.
    device_->advance(engine.time().unscaledDeltaTime);
    refreshListener();
    // The first frame goes out before the synthesiser takes any core.
    if (++framesRendered_ == 2 && !toBake_.empty())
        baker_ = std::make_unique<ClipBaker>(std::move(toBake_), bakeThreads_);

    std::erase_if(active_, [this](Ref<AudioSource>& ref) {
        AudioSource* s = ref.get();
        if (!s) return true;  // destroyed; its voices went with it
        // Sources without a live or paused voice leave the list; clearing the flag lets the next
        // play() add them again.
        if (s->playback_.system != serial_ || !s->sync(*this)) {
            s->playback_.tracked = false;
            return true;
        }
        return false;
    });
    std::erase_if(points_, [this](PointVoice& p) {
        if (device_->state(p.voice) == VoiceState::Stopped) {
            device_->stop(p.voice);
            return true;
        }
        VoiceParams params;
        params.gain = p.gain;
        params.position = relative(p.position, 1.0f);
        device_->update(p.voice, params);
        return false;
    });
}

// Tries the cached listener, then the cached camera, and searches the scene only when neither is
// usable. An active AudioListener found by the search wins over the tagged camera. Called from
// render() and before each new sound, so a voice starts at the right place instead of waiting for
// the end of the frame.
void AudioSystem::refreshListener() {
    GameObject* ears = nullptr;
    if (AudioListener* l = listener_.get(); l && l->isActiveAndEnabled()) {
        ears = &l->gameObject();
    } else if (GameObject* cam = camera_.get();
               cam && cam->activeInHierarchy() && cam->compareTag("MainCamera")) {
        ears = cam;
    } else if (listenerFrame_ != engine_.time().frameCount) {
        // Nothing cached is usable: look again, at most once a frame.
        listenerFrame_ = engine_.time().frameCount;
        listener_.reset();
        camera_.reset();
        for (AudioListener* l : engine_.findObjectsOfType<AudioListener>())
            if (l->isActiveAndEnabled()) {
                listener_ = l;
                ears = &l->gameObject();
                break;
            }
        if (!ears && (ears = engine_.findWithTag("MainCamera"))) camera_ = ears;
    }
    if (ears) {
        listenerPosition_ = ears->transform().position();
        // With nothing found or cached, the ears sit at the world origin, unrotated. If something
        // is cached but was switched off after this frame's search, neither branch runs and the
        // last pose holds until the next frame searches again.
        listenerRotation_ = ears->transform().rotation();
    } else if (!listener_ && !camera_) {
        listenerPosition_ = glm::vec3(0.0f);
        listenerRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
}

glm::vec3 AudioSystem::relative(const glm::vec3& world, float blend) const {
    // With an unrotated listener at (0, 0, 5), a source at (3, 0, 9) becomes (3, 0, 4), 5 m away.
    // Blend 0.5 gives (1.5, 0, 2), 2.5 m away, so with minDistance 1 the fall-off is 0.4 instead
    // of 0.2. Blend 0 puts it at the ears, at full volume everywhere.
    const glm::vec3 local = glm::inverse(listenerRotation_) * (world - listenerPosition_);
    return local * std::clamp(blend, 0.0f, 1.0f);
}

VoiceId AudioSystem::startVoice(const AudioClip& clip, const VoiceParams& params) {
    // Checked here so that a 0 from the device can be read as no free voice, and an empty clip
    // does not use up the single warning.
    if (clip.empty()) return 0;
    const VoiceId id = device_->start(clip, params);
    if (!id && !warnedVoices_) {
        warnedVoices_ = true;
        log::warning("audio: all ", maxVoices_, " voices are busy; \"", clip.name(),
                     "\" and later sounds beyond "
                     "the limit are dropped");
    }
    return id;
}

void AudioSystem::track(AudioSource& source) {
    // Keeps a source in the list once however many sounds it starts; a duplicate would be synced
    // twice a frame.
    if (source.playback_.tracked) return;
    source.playback_.tracked = true;
    active_.emplace_back(&source);
}

void AudioSystem::playAtPoint(const AudioClip& clip, const glm::vec3& position, float volume) {
    refreshListener();
    VoiceParams params;
    params.gain = std::clamp(volume, 0.0f, 1.0f);
    params.position = relative(position, 1.0f);
    // The world position is stored, not the relative one, because render() places the voice anew
    // as the listener moves.
    if (const VoiceId id = startVoice(clip, params)) points_.push_back({id, position, params.gain});
}

}  // namespace ob
