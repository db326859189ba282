// The device used when there is no sound card (or when asked for, in headless runs and tests): nothing
// is heard, but every voice plays for its clip's length at its pitch, counted in real frame time.
#include <cmath>

#include "engine/audio/audio_device.h"

namespace ob {

namespace {

// Time moves only in advance(), so a voice's state changes there or through an explicit call. A
// voice that runs out stays in the pool as Stopped, still counting towards maxVoices_, until
// stop() frees it.
class NullDevice final : public AudioDevice {
public:
    explicit NullDevice(int maxVoices) : maxVoices_(maxVoices) {}

    std::string name() const override { return "null"; }

    VoiceId start(const AudioClip& clip, const VoiceParams& params) override {
        // 0 is the id for "no voice": given for an empty clip or a full pool.
        if (clip.empty() || int(voices_.liveCount()) >= maxVoices_) return 0;
        Voice v;
        v.length = clip.length();
        v.pitch = params.pitch;
        v.loop = params.loop;
        v.clip = &clip;
        v.params = params;
        v.state = VoiceState::Playing;
        return voices_.add(v);
    }

    void update(VoiceId id, const VoiceParams& params) override {
        if (Voice* v = voices_.find(id)) {
            v->pitch = params.pitch;
            v->loop = params.loop;
            v->params = params;
        }
    }

    void setPaused(VoiceId id, bool paused) override {
        Voice* v = voices_.find(id);
        // A finished voice must stay finished: without this test, unpausing it would set it back
        // to Playing.
        if (!v || v->state == VoiceState::Stopped) return;
        v->state = paused ? VoiceState::Paused : VoiceState::Playing;
    }

    void stop(VoiceId id) override { voices_.free(id); }

    VoiceState state(VoiceId id) const override {
        const Voice* v = voices_.find(id);
        return v ? v->state : VoiceState::Stopped;
    }

    void advance(double seconds) override {
        voices_.forEach([seconds](Voice& v) {
            if (v.state != VoiceState::Playing) return;
            // Position is in clip time: 0.5 s at pitch 2 moves it on by 1 s.
            v.position += seconds * double(v.pitch);
            if (v.position < v.length) return;
            // The remainder copes with a step longer than the clip: position 2.5 in a 1 s loop
            // becomes 0.5. A zero length would make fmod return NaN, so such a loop stops instead.
            if (v.loop && v.length > 0.0)
                v.position = std::fmod(v.position, v.length);
            else
                v.state = VoiceState::Stopped;
        });
    }

    void setMasterGain(float) override {}
    int voiceCount() const override { return int(voices_.liveCount()); }

    void heard(std::vector<HeardVoice>& out) const override {
        voices_.forEach([&out](const Voice& v) {
            if (v.state != VoiceState::Playing) return;
            const VoiceParams& p = v.params;
            // The position is relative to the listener, so its length is the distance.
            out.push_back({v.clip, p.position,
                           p.gain * distanceFallOff(glm::length(p.position), p.minDistance, p.maxDistance),
                           p.loop});
        });
    }

private:
    struct Voice {
        VoiceState state = VoiceState::Stopped;
        double position = 0.0;  // seconds into the clip
        double length = 0.0;
        float pitch = 1.0f;
        bool loop = false;
        const AudioClip* clip = nullptr;
        // Kept whole for heard(); update() must refresh pitch and loop beside it, which advance()
        // reads.
        VoiceParams params;
    };

    int maxVoices_;
    VoicePool<Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioDevice> makeNullDevice(int maxVoices) { return std::make_unique<NullDevice>(maxVoices); }

}  // namespace ob
