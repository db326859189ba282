// Sources, one-shots and the listener, heard through OpenAL Soft's loopback device.
#include "audio_fixture.h"

namespace {

using audiotest::AudioTest;

// Plays sources through the loopback device and measures the sound that comes out, so a test
// checks what is heard and not only what the source reports. The tests alternate two steps:
// render() produces a stretch of sound to measure, and frames() steps the engine so that changed
// settings, moved objects and finished voices reach the device. The order matters: after a change
// to a playing voice comes a frame, then a short render that is thrown away, and only then the
// measurement. Clip lengths are chosen to outlast the measured windows unless the end of the clip
// is what is being tested.
class AudioSourceTest : public AudioTest {};

TEST_F(AudioSourceTest, PlayingSourceIsHeardAndSilentBeforeAndAfter) {
    ASSERT_EQ(audio.deviceKind(), ob::AudioDeviceKind::Loopback) << "these tests need OpenAL Soft's loopback";
    auto& src = addSource(&addTone("a", 440, 0.3f));
    EXPECT_EQ(render(0.05f).peak(), 0.0f) << "nothing plays before Play";
    src.play();
    EXPECT_TRUE(src.isPlaying());
    const auto heard = render(0.5f);
    // The window stops at 0.25 s, short of the clip's end at 0.3 s, so trailing silence cannot
    // pull the level down.
    EXPECT_GT(heard.rms(0.0f, 0.25f), 0.1f);
    EXPECT_NEAR(heard.audibleUntil(), 0.3f, 0.01f) << "the clip plays once, for its length";
    frames(1);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(audio.voiceCount(), 0) << "a finished voice is freed at the next frame";
}

TEST_F(AudioSourceTest, VolumeAndMuteScaleWhatIsHeard) {
    // The clip has to outlast the first play: 0.2 s for the reference level, four cases of 0.12 s
    // and 0.12 s for the global volume make 0.8 s of the 1 s tone.
    auto& clip = addTone("a", 440, 1.0f);
    auto& src = addSource(&clip);
    src.play();
    const float full = render(0.2f).rms();
    struct Case {
        float volume;
        bool mute;
        float ratio;
    };
    // The ratios are measured against the level at volume 1. A volume of 1.7 is expected to sound
    // like 1.0, so values above the range are held at full volume and do not amplify.
    for (const Case c : {Case{0.5f, false, 0.5f}, Case{0.0f, false, 0.0f}, Case{1.0f, true, 0.0f},
                         Case{1.7f, false, 1.0f}}) {
        src.volume = c.volume;
        src.mute = c.mute;
        frames(1);      // a playing voice takes new settings at the end of the frame
        render(0.02f);  // let the device's gain ramp settle
        EXPECT_NEAR(render(0.1f).rms() / full, c.ratio, 0.03f) << "volume " << c.volume << " mute " << c.mute;
    }
    src.volume = 1.0f;
    src.mute = false;
    // Unlike the source's own volume, this is expected to be heard without a frame in between;
    // only the gain ramp is rendered away.
    audio.setMasterVolume(0.25f);
    render(0.02f);
    EXPECT_NEAR(render(0.1f).rms() / full, 0.25f, 0.03f) << "the global volume scales everything";
    audio.setMasterVolume(1.0f);

    src.stop();
    // The volume is set while nothing plays, so the new voice must start with it. No settling
    // render comes first, because a ramp down from full volume would show up in the peak.
    src.volume = 0.0f;
    src.play();
    EXPECT_EQ(render(0.2f).peak(), 0.0f) << "a source started at volume 0 is silent from its first sample";
}

TEST_F(AudioSourceTest, PitchChangesHowLongTheClipLasts) {
    auto& clip = addTone("a", 300, 0.2f);
    // The lengths expected are 0.2 s, 0.2 / 2 = 0.1 s and 0.2 / 0.5 = 0.4 s, all inside the 0.6 s
    // rendered. A new source for each pitch keeps the cases apart.
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        auto& src = addSource(&clip);
        src.pitch = pitch;
        src.play();
        EXPECT_NEAR(render(0.6f).audibleUntil(), 0.2f / pitch, 0.01f) << "pitch " << pitch;
        frames(1);
        EXPECT_FALSE(src.isPlaying()) << "pitch " << pitch;
    }
}

TEST_F(AudioSourceTest, OneShotOverlapsTheClipWithoutStoppingIt) {
    auto& music = addTone("music", 220, 0.25f);
    auto& blip = addTone("blip", 880, 0.1f);
    auto& src = addSource(&music);
    src.loop = true;
    src.play();
    const float alone = render(0.1f).rms();
    src.playOneShot(&blip, 1.0f);
    src.playOneShot(&blip, 0.5f);  // one-shots overlap each other too
    // The window is as long as the blips, 0.1 s, so both have ended when the next render starts
    // and that one holds the looping clip alone.
    const float together = render(0.1f).rms();
    EXPECT_GT(together, alone * 1.3f) << "both one-shots are heard on top of the clip";
    // One second covers four passes of the 0.25 s clip, so its level is comparable with the one
    // taken before the one-shots.
    const auto after = render(1.0f);
    EXPECT_NEAR(after.rms(), alone, alone * 0.05f) << "the looping clip carries on once the one-shots end";
    frames(1);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_EQ(audio.voiceCount(), 1) << "only the clip's voice is left";

    src.playOneShot(&blip);
    src.stop();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(render(0.1f).peak(), 0.0f) << "Stop silences the clip and its one-shots";
}

TEST_F(AudioSourceTest, OneShotAloneCountsAsPlaying) {
    // With no clip of its own, the source can only report playing because of the one-shot.
    auto& src = addSource(nullptr);
    src.playOneShot(&addTone("blip", 880, 0.1f));
    EXPECT_TRUE(src.isPlaying()) << "game code skips a sound while its source still plays one";
    render(0.2f);
    frames(1);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseCarriesOn) {
    auto& src = addSource(&addTone("a", 440, 0.3f));
    src.play();
    render(0.1f);
    src.pause();
    EXPECT_FALSE(src.isPlaying());
    // The first 10 ms are left out of the measurement, which leaves room for the sound to die down
    // after the pause.
    EXPECT_LT(render(0.3f).rms(0.01f, 0.3f), 1e-4f);
    src.unPause();
    EXPECT_TRUE(src.isPlaying());
    // 0.1 s of the 0.3 s clip was heard before the pause, so 0.2 s remains. A restart from the
    // beginning would last 0.3 s and miss the tolerance.
    EXPECT_NEAR(render(0.5f).audibleUntil(), 0.2f, 0.015f) << "the rest of the clip, not all of it";
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheObjectSilencesIt) {
    // Two seconds is far longer than anything rendered here, so silence cannot come from the clip
    // simply ending.
    auto& clip = addTone("a", 440, 2.0f);
    auto& a = addSource(&clip);
    auto& b = addSource(&clip);
    a.play();
    b.play();
    // One source loses its voice through its inactive object and the other through destruction.
    // The frame that follows lets both take effect, and b must not be used after it.
    a.gameObject().setActive(false);
    engine.destroy(b.gameObject());
    frames(1);
    EXPECT_EQ(render(0.1f).peak(), 0.0f);
    EXPECT_EQ(audio.voiceCount(), 0);
    a.play();
    EXPECT_EQ(audio.voiceCount(), 0) << "an inactive source does not play";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenEnabled) {
    auto& clip = addTone("a", 440, 0.5f);
    // The component is added directly, so it is enabled before it has a clip. Switching it off and
    // on again goes through enabling a second time, now with a clip to start, and play() is never
    // called.
    ob::GameObject& go = engine.createObject("music");
    auto& src = go.addComponent<ob::AudioSource>();
    EXPECT_FALSE(src.isPlaying()) << "no clip yet when added";
    src.clip = &clip;
    src.setEnabled(false);
    src.setEnabled(true);
    EXPECT_TRUE(src.isPlaying());
}

TEST_F(AudioSourceTest, CopyOfAPlayingSourceStartsSilentAndOnItsOwn) {
    auto& src = addSource(&addTone("a", 440, 1.0f));
    src.loop = true;
    src.play();
    // The copy is taken while the original plays, the case in which a copied voice id would make
    // both sources control one voice.
    ob::GameObject& copy = engine.instantiate(src.gameObject());
    auto* twin = copy.getComponent<ob::AudioSource>();
    ASSERT_NE(twin, nullptr);
    EXPECT_FALSE(twin->isPlaying());
    EXPECT_TRUE(twin->loop) << "settings are copied";
    twin->stop();
    EXPECT_TRUE(src.isPlaying()) << "stopping the copy leaves the original alone";
}

// The listener is the main camera; 3D sources pan to their side and fade with distance.
TEST_F(AudioSourceTest, ThreeDimensionalSourcesArePlacedAroundTheListener) {
    auto& clip = addTone("a", 440, 5.0f);
    ob::GameObject& camera = engine.createObject("MainCamera");
    camera.setTag("MainCamera");
    struct Case {
        const char* what;
        float listenerYaw;
        glm::vec3 source;
        float blend;
        float rightOverLeft;  // > 1: louder on the right
    };
    // Yaw turns the listener's ears: at 180 degrees a source at x = 5 changes sides, and at 90
    // degrees it lies straight ahead, so both channels should match. The 1.5 and 1 / 1.5 bounds
    // ask for a clear difference, not an exact pan.
    const Case cases[] = {
        {"source on the right", 0, {5, 0, 0}, 1.0f, 1.5f},
        {"source on the left", 0, {-5, 0, 0}, 1.0f, 1 / 1.5f},
        {"listener turned round", 180, {5, 0, 0}, 1.0f, 1 / 1.5f},
        {"listener turned right, source ahead of it", 90, {5, 0, 0}, 1.0f, 1.0f},
        {"2D source ignores its place", 0, {5, 0, 0}, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        camera.transform().setEulerAngles({0, c.listenerYaw, 0});
        auto& src = addSource(&clip, c.source);
        src.spatialBlend = c.blend;
        src.play();
        render(0.02f);
        const auto r = render(0.1f);
        // Channel 1 is the right ear and channel 0 the left.
        const float ratio = r.rms(1) / r.rms(0);
        if (c.rightOverLeft > 1.0f)
            EXPECT_GT(ratio, c.rightOverLeft) << c.what;
        else if (c.rightOverLeft < 1.0f)
            EXPECT_LT(ratio, c.rightOverLeft) << c.what;
        else
            EXPECT_NEAR(ratio, 1.0f, 0.05f) << c.what;
        // The next case adds its own source, and this one would otherwise still be mixed into its
        // measurement.
        src.stop();
    }

    camera.transform().setEulerAngles({0, 0, 0});
    // Straight ahead at 1 m is the reference level. Moving to 10 m along the same line changes
    // only the distance, so the level should fall to 1 / 10 = 0.1 of it.
    auto& near = addSource(&clip, {0, 0, 1});
    near.spatialBlend = 1.0f;
    near.play();
    render(0.02f);
    const float atOne = render(0.1f).rms();
    near.transform().setPosition({0, 0, 10});
    frames(1);  // the source follows its object at the end of the frame
    render(0.02f);
    EXPECT_NEAR(render(0.1f).rms() / atOne, 0.1f, 0.02f) << "inverse distance from minDistance 1 m";

    near.transform().setPosition({-4, 0, 0});
    frames(1);
    render(0.02f);
    const auto moved = render(0.1f);
    EXPECT_GT(moved.rms(0), moved.rms(1) * 1.5f) << "moved to the left, heard on the left";
}

// The tagged camera stays at the origin, where the source at x = 5 would be on the right. Hearing
// it louder on the left shows that the component's position was used.
TEST_F(AudioSourceTest, AudioListenerComponentTakesPrecedenceOverTheTag) {
    auto& clip = addTone("a", 440, 5.0f);
    ob::GameObject& tagged = engine.createObject("MainCamera");
    tagged.setTag("MainCamera");
    ob::GameObject& ears = engine.createObject("ears");
    ears.addComponent<ob::AudioListener>();
    ears.transform().setPosition({10, 0, 0});  // the source at x = 5 is on the left of these ears
    auto& src = addSource(&clip, {5, 0, 0});
    src.spatialBlend = 1.0f;
    src.play();
    render(0.02f);
    const auto r = render(0.1f);
    EXPECT_GT(r.rms(0), r.rms(1) * 1.5f);
}

TEST_F(AudioSourceTest, PlayClipAtPointSoundsThereAndIsFreedAfter) {
    auto& clip = addTone("bang", 440, 0.2f);
    // The call hands back no source to ask, so the voice count and the rendered sound are the only
    // evidence that it plays.
    ob::AudioSource::playClipAtPoint(&clip, {6, 0, 0}, 1.0f);
    EXPECT_EQ(audio.voiceCount(), 1);
    const auto r = render(0.4f);
    // Measuring just the first 0.15 s keeps the silence after the 0.2 s clip out of the
    // comparison.
    EXPECT_GT(r.rms(1, 0.0f, 0.15f), r.rms(0, 0.0f, 0.15f) * 1.5f) << "heard from its side";
    EXPECT_NEAR(r.audibleUntil(), 0.2f, 0.01f);
    frames(1);
    EXPECT_EQ(audio.voiceCount(), 0);
}

}  // namespace
