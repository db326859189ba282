#pragma once
// Shared bits of the audio tests: an engine on a stepped clock, tone clips kept in its assets (sources
// refer to clips by Ref, so clips must be registered objects), and measurements of rendered sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace audiotest {

/// A sine of `hz` at half scale, `seconds` long, 44.1 kHz mono.
inline std::unique_ptr<ob::AudioClip> tone(const std::string& name, float hz, float seconds) {
    const int n = int(seconds * 44100.0f);
    std::vector<float> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[std::size_t(i)] = 0.5f * std::sin(6.2831853f * hz * float(i) / 44100.0f);
    return ob::AudioClip::fromFloat(name, s, 1, 44100);
}

/// Interleaved stereo frames as rendered by a loopback device.
struct Rendered {
    std::vector<float> samples;
    int rate = 44100;

    int frames() const { return int(samples.size() / 2); }
    /// RMS of one channel (0 left, 1 right) over [from, to) seconds; the whole buffer by default.
    float rms(int channel, float from = 0.0f, float to = 1e9f) const {
        const int a = int(std::clamp(from * float(rate), 0.0f, float(frames())));
        const int b = int(std::clamp(to * float(rate), 0.0f, float(frames())));
        double sum = 0.0;
        for (int i = a; i < b; ++i)
            sum += double(samples[std::size_t(2 * i + channel)]) * samples[std::size_t(2 * i + channel)];
        return b > a ? float(std::sqrt(sum / double(b - a))) : 0.0f;
    }
    /// RMS of both channels together.
    float rms(float from = 0.0f, float to = 1e9f) const {
        return std::sqrt(0.5f * (rms(0, from, to) * rms(0, from, to) + rms(1, from, to) * rms(1, from, to)));
    }
    float peak() const {
        float p = 0.0f;
        for (float s : samples) p = std::max(p, std::fabs(s));
        return p;
    }
    /// Seconds until the last sample louder than `threshold`; 0 for silence.
    float audibleUntil(float threshold = 1e-3f) const {
        for (int i = frames() - 1; i >= 0; --i)
            if (std::fabs(samples[std::size_t(2 * i)]) > threshold ||
                std::fabs(samples[std::size_t(2 * i + 1)]) > threshold)
                return float(i + 1) / float(rate);
        return 0.0f;
    }
};

class AudioTest : public ::testing::Test {
protected:
    explicit AudioTest(ob::AudioDeviceKind kind = ob::AudioDeviceKind::Loopback)
        : audio(engine, {.device = kind, .installClips = false}) {
        engine.useSteppedClock();
    }

    /// A tone clip owned by the engine's assets.
    ob::AudioClip& addTone(const std::string& name, float hz, float seconds) {
        return *static_cast<ob::AudioClip*>(
            engine.assets().addAsset("test/" + name, tone(name, hz, seconds)));
    }
    /// An object at `position` with a source playing nothing yet.
    ob::AudioSource& addSource(ob::AudioClip* clip, const glm::vec3& position = {0, 0, 0}) {
        ob::GameObject& go = engine.createObject("speaker");
        go.transform().setPosition(position);
        auto& s = go.addComponent<ob::AudioSource>();
        s.playOnAwake = false;
        s.clip = clip;
        return s;
    }
    Rendered render(float seconds) {
        Rendered r;
        r.rate = audio.loopbackRate();
        r.samples.assign(std::size_t(2 * int(seconds * float(r.rate))), 0.0f);
        EXPECT_TRUE(audio.renderLoopback(r.samples.data(), r.frames()));
        return r;
    }
    void frames(int n) { engine.stepFrames(n, 1.0 / 60.0); }

    ob::Engine engine;
    ob::AudioSystem audio;
};

}  // namespace audiotest
