// OpenAL Soft behind the AudioDevice interface: one context per device, one AL buffer per clip (made on
// its first play), a pool of AL sources as voices. Every voice is listener-relative: the AudioSystem
// works positions out in the listener's frame, so OpenAL's right-handed axes only meet ours here.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/audio_device.h"

namespace ob {

namespace {

// Each voice borrows one AL source: start() takes it from idle_ and stop() gives it back. Between
// calls every source made is in either idle_ or voices_, never both. A voice whose clip has ended
// still holds its source, and counts towards maxVoices_, until stop(). Buffers are shared by
// voices playing the same PcmBuffer and stay cached until releaseIdleBuffers() or destruction.
class OpenAlDevice final : public AudioDevice {
public:
    OpenAlDevice(ALCdevice* device, ALCcontext* context, std::string name, int maxVoices, int rate,
                 LPALCRENDERSAMPLESSOFT render)
        : device_(device),
          context_(context),
          name_(std::move(name)),
          maxVoices_(maxVoices),
          rate_(rate),
          render_(render) {
        // AL calls act on the current context, so each method that makes them selects its own
        // first.
        makeCurrent();
        // Gain is reference / distance at the rolloff factor of 1 set in start(), with the
        // distance clamped between the reference and the maximum. With a reference of 2 m, a sound
        // 8 m away plays at 2 / 8 = 0.25.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }

    ~OpenAlDevice() override {
        makeCurrent();
        // Voices still live hand their sources to idle_, so the one loop below deletes them all.
        voices_.forEach([this](Voice& v) { idle_.push_back(v.source); });
        for (ALuint source : idle_) {
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        // Buffers go after the sources, since one still attached to a source could not be deleted.
        for (auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
        // The context is released before it is destroyed, and destroyed before its device, because
        // a device with a context left cannot be closed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    std::string name() const override { return name_; }

    VoiceId start(const AudioClip& clip, const VoiceParams& params) override {
        if (clip.empty()) return 0;
        const std::shared_ptr<const PcmBuffer> pcm = clip.pcm();
        if (!pcm || pcm->frames() == 0) return 0;
        makeCurrent();
        // The upload comes before the voice limit is tested, so a start refused for lack of voices
        // still leaves the clip's buffer cached for the next try.
        const ALuint buffer = bufferFor(pcm);
        if (!buffer) return 0;
        if (int(voices_.liveCount()) >= maxVoices_) return 0;
        if (idle_.empty()) {
            ALuint source = 0;
            // Clears any older error, so the check below reports on alGenSources alone.
            alGetError();
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) return 0;  // the library's own source limit
            // A new source enters idle_ first: if the pool then refuses the voice, the source
            // still has an owner and is reused.
            idle_.push_back(source);
        }
        const ALuint source = idle_.back();
        const VoiceId id = voices_.add({source});
        if (!id) return 0;
        // Taken off the idle list only once the pool has accepted the voice.
        idle_.pop_back();
        alSourcei(source, AL_BUFFER, ALint(buffer));
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        apply(source, params);
        alSourcePlay(source);
        return id;
    }

    void update(VoiceId id, const VoiceParams& params) override {
        if (const Voice* v = voices_.find(id)) {
            makeCurrent();
            apply(v->source, params);
        }
    }

    void setPaused(VoiceId id, bool paused) override {
        const Voice* v = voices_.find(id);
        if (!v) return;
        makeCurrent();
        ALint st = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &st);
        // The state is checked both ways because alSourcePlay on a stopped source would start it
        // again from the beginning; a finished voice is therefore left alone.
        if (paused && st == AL_PLAYING) alSourcePause(v->source);
        if (!paused && st == AL_PAUSED) alSourcePlay(v->source);
    }

    void stop(VoiceId id) override {
        const Voice* v = voices_.find(id);
        if (!v) return;
        makeCurrent();
        alSourceStop(v->source);
        // Detaching the buffer keeps an idle source from holding on to it.
        alSourcei(v->source, AL_BUFFER, 0);
        // v points into the pool, so its source is saved before free() gives up the slot.
        idle_.push_back(v->source);
        voices_.free(id);
    }

    VoiceState state(VoiceId id) const override {
        const Voice* v = voices_.find(id);
        // An id that is no longer in the pool reads the same as a voice that has played out.
        if (!v) return VoiceState::Stopped;
        makeCurrent();
        ALint st = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &st);
        if (st == AL_PLAYING) return VoiceState::Playing;
        if (st == AL_PAUSED) return VoiceState::Paused;
        return VoiceState::Stopped;
    }

    void advance(double) override {}  // OpenAL keeps its own time

    void setMasterGain(float gain) override {
        makeCurrent();
        alListenerf(AL_GAIN, gain);
    }

    bool render(float* out, int frames) override {
        // Only a loopback device has render_; an ordinary output answers false and leaves out
        // untouched.
        if (!render_ || frames <= 0) return false;
        // The loopback context is stereo float, so out must hold two floats per frame: 480 frames
        // need 960.
        render_(device_, out, frames);
        return true;
    }

    // 0 for an ordinary output, whose opener passes no rate.
    int sampleRate() const override { return rate_; }
    int voiceCount() const override { return int(voices_.liveCount()); }

    std::size_t releaseIdleBuffers() override {
        makeCurrent();
        // A stopped source keeps its buffer attached, and an attached buffer cannot be deleted.
        for (ALuint source : idle_) alSourcei(source, AL_BUFFER, 0);
        std::vector<ALuint> inUse;
        // Asks every voice in the pool, including paused ones and those that have ended but were
        // not stopped, since their sources still have buffers attached.
        voices_.forEach([&inUse](const Voice& v) {
            ALint buffer = 0;
            alGetSourcei(v.source, AL_BUFFER, &buffer);
            inUse.push_back(ALuint(buffer));
        });
        std::size_t bytes = 0;
        std::erase_if(buffers_, [&](auto& entry) {
            const Buffer& b = entry.second;
            if (std::find(inUse.begin(), inUse.end(), b.id) != inUse.end()) return false;
            alDeleteBuffers(1, &b.id);
            // Counted before returning true, which erases the entry and with it this reference to
            // the samples. One second of mono at 44100 Hz adds 88200 bytes.
            bytes += b.keep->samples.size() * sizeof(int16_t);
            return true;
        });
        return bytes;
    }

private:
    struct Voice {
        ALuint source = 0;
    };
    struct Buffer {
        ALuint id = 0;
        std::shared_ptr<const PcmBuffer> keep;  // holds the address, so a new clip never reuses it
    };

    // The current context is process-wide; several devices (tests) take turns.
    void makeCurrent() const {
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }

    // Sends every setting that can change while a voice plays, for both start() and update(). The
    // z axis is flipped on the way: a sound 5 m ahead, at z = 5, goes to OpenAL as z = -5.
    static void apply(ALuint source, const VoiceParams& p) {
        alSourcef(source, AL_GAIN, p.gain);
        alSourcef(source, AL_PITCH, p.pitch);
        alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // Ours is x right, y up, z forward; OpenAL's listener looks down -z.
        alSource3f(source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
        alSourcef(source, AL_REFERENCE_DISTANCE, p.minDistance);
        alSourcef(source, AL_MAX_DISTANCE, p.maxDistance);
    }

    // Returns the cached AL buffer for these samples, uploading them on first use, or 0 if OpenAL
    // reports an error. The key is the address of the PcmBuffer, so clips that share one also
    // share the upload.
    ALuint bufferFor(const std::shared_ptr<const PcmBuffer>& pcm) {
        auto it = buffers_.find(pcm.get());
        if (it != buffers_.end()) return it->second.id;
        ALuint id = 0;
        alGetError();
        alGenBuffers(1, &id);
        // OpenAL plays stereo buffers without 3D positioning, so a voice's position only matters
        // for mono clips.
        const ALenum format = pcm->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(id, format, pcm->samples.data(), ALsizei(pcm->samples.size() * sizeof(int16_t)),
                     ALsizei(pcm->sampleRate));
        // One check covers both generating and filling, as the error flag was cleared before them.
        // A failed buffer is not cached, so the next play tries again.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        buffers_.emplace(pcm.get(), Buffer{id, pcm});
        return id;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::string name_;
    int maxVoices_;
    int rate_;
    // Null except on a loopback device.
    LPALCRENDERSAMPLESSOFT render_;
    VoicePool<Voice> voices_;
    std::vector<ALuint> idle_;  // sources of stopped voices, reused before new ones are made
    std::unordered_map<const PcmBuffer*, Buffer> buffers_;
};

// Reading the error also clears it, so call this once per failure, and before the device is
// closed.
std::string alcErrorText(ALCdevice* device) {
    const ALCenum e = alcGetError(device);
    const ALCchar* s = alcGetString(device, e);
    return s ? s : "unknown error";
}

}  // namespace

// Returns null and fills error on failure, closing whatever was opened. On success the returned
// object owns both device and context.
std::unique_ptr<AudioDevice> openOpenAlDevice(const std::string& deviceName, int maxVoices,
                                              std::string& error) {
    // A null name asks OpenAL for its default output.
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        error = deviceName.empty() ? "no default output device" : "no output device \"" + deviceName + "\"";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        error = "cannot create a context: " + alcErrorText(device);
        alcCloseDevice(device);
        return nullptr;
    }
    // With this extension the specifier names the actual output; the older query may give only a
    // general driver name.
    const bool all = alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT");
    const ALCchar* name = alcGetString(device, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    return std::make_unique<OpenAlDevice>(device, context, name ? name : "OpenAL", maxVoices, 0, nullptr);
}

std::unique_ptr<AudioDevice> openLoopbackDevice(int rate, int maxVoices, std::string& error) {
    // Asked of the null device because the functions that open a loopback device must be found
    // before there is one.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the OpenAL library has no ALC_SOFT_loopback";
        return nullptr;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !supported || !render) {
        error = "ALC_SOFT_loopback functions are missing";
        return nullptr;
    }
    ALCdevice* device = openLoopback(nullptr);
    if (!device) {
        error = "cannot open a loopback device";
        return nullptr;
    }
    // Tested before the context is made, since the attributes below demand exactly this format and
    // rate.
    if (!supported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "loopback cannot render stereo floats at " + std::to_string(rate) + " Hz";
        alcCloseDevice(device);
        return nullptr;
    }
    // Plain panning and no limiter, so what is rendered is what the sources ask for.
    std::vector<ALCint> attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,           ALC_FREQUENCY,   rate};
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"))
        attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    // A zero ends the attribute list, so it must stay last, after the optional pairs.
    attrs.push_back(0);
    ALCcontext* context = alcCreateContext(device, attrs.data());
    if (!context) {
        error = "cannot create a loopback context: " + alcErrorText(device);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlDevice>(device, context, "loopback", maxVoices, rate, render);
}

}  // namespace ob
