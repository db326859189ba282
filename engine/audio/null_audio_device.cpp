// The device used when there is no sound card (or when asked for, in headless runs and tests): nothing
// is heard, but every voice plays for its clip's length at its pitch, counted in real frame time.
#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/audio_device.h"

namespace ob {

namespace {

class NullDevice final : public AudioDevice {
  public:
    explicit NullDevice(int maxVoices) : maxVoices_(maxVoices) {}

    std::string name() const override { return "null"; }

    VoiceId start(const AudioClip& clip, const VoiceParams& params) override {
        if (clip.empty()) return 0;
        std::size_t slot = 0;
        while (slot < voices_.size() && voices_[slot].used) ++slot;
        if (slot == voices_.size()) {
            if (int(slot) >= maxVoices_) return 0;
            voices_.emplace_back();
        }
        Voice& v = voices_[slot];
        v.used = true;
        v.position = 0.0;
        v.length = clip.length();
        v.pitch = params.pitch;
        v.loop = params.loop;
        v.state = VoiceState::Playing;
        ++live_;
        return VoiceId(slot + 1) | (VoiceId(v.generation) << 16);
    }

    void update(VoiceId id, const VoiceParams& params) override {
        if (Voice* v = find(id)) {
            v->pitch = params.pitch;
            v->loop = params.loop;
        }
    }

    void setPaused(VoiceId id, bool paused) override {
        Voice* v = find(id);
        if (!v || v->state == VoiceState::Stopped) return;
        v->state = paused ? VoiceState::Paused : VoiceState::Playing;
    }

    void stop(VoiceId id) override {
        if (Voice* v = find(id)) {
            v->used = false;
            ++v->generation;
            --live_;
        }
    }

    VoiceState state(VoiceId id) const override {
        const Voice* v = find(id);
        return v ? v->state : VoiceState::Stopped;
    }

    void advance(double seconds) override {
        for (Voice& v : voices_) {
            if (!v.used || v.state != VoiceState::Playing) continue;
            v.position += seconds * double(v.pitch);
            if (v.position < v.length) continue;
            if (v.loop && v.length > 0.0)
                v.position = std::fmod(v.position, v.length);
            else
                v.state = VoiceState::Stopped;
        }
    }

    void setMasterGain(float) override {}
    int voiceCount() const override { return live_; }

  private:
    struct Voice {
        bool used = false;
        uint16_t generation = 1;
        VoiceState state = VoiceState::Stopped;
        double position = 0.0;  // seconds into the clip
        double length = 0.0;
        float pitch = 1.0f;
        bool loop = false;
    };

    const Voice* find(VoiceId id) const {
        const std::size_t slot = (id & 0xffff);
        if (slot == 0 || slot > voices_.size()) return nullptr;
        const Voice& v = voices_[slot - 1];
        return v.used && v.generation == uint16_t(id >> 16) ? &v : nullptr;
    }
    Voice* find(VoiceId id) { return const_cast<Voice*>(std::as_const(*this).find(id)); }

    int maxVoices_;
    int live_ = 0;
    std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioDevice> makeNullDevice(int maxVoices) {
    return std::make_unique<NullDevice>(maxVoices);
}

}  // namespace ob
