// Both voice devices: a stopped voice's id stays dead when its slot plays something else.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio_fixture.h"
#include "engine/audio/audio_device.h"

namespace {

std::unique_ptr<ob::AudioDevice> open(bool loopback) {
    std::string error;
    return loopback ? ob::openLoopbackDevice(44100, 4, error) : ob::makeNullDevice(4);
}

TEST(AudioDeviceTest, StoppedVoiceIdNeverReachesTheVoiceThatReusesItsSlot) {
    for (const bool loopback : {false, true}) {
        SCOPED_TRACE(loopback ? "loopback" : "null");
        auto device = open(loopback);
        if (!device) continue;  // an OpenAL without loopback: the null device still ran
        auto clip = audiotest::tone("a", 440, 0.5f);
        const ob::VoiceId first = device->start(*clip, {});
        ASSERT_NE(first, 0u);
        device->stop(first);
        const ob::VoiceId second = device->start(*clip, {});
        ASSERT_NE(second, 0u);
        EXPECT_NE(second, first);
        EXPECT_EQ(device->state(first), ob::VoiceState::Stopped);
        device->setPaused(first, true);
        device->stop(first);
        EXPECT_EQ(device->state(second), ob::VoiceState::Playing)
            << "the old id paused or stopped the new voice";
        EXPECT_EQ(device->voiceCount(), 1);
        EXPECT_EQ(device->state(0), ob::VoiceState::Stopped) << "0 is no voice";
    }
}

}  // namespace
