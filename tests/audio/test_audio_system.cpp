// The audio system without a sound card: the null device, falling back to it, the clip library as
// assets, registration for scene data, and sources outliving their system.
#include <atomic>

#include "audio_fixture.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/register_audio_types.h"
#include "engine/core/log.h"
#include "engine/reflect/registry.h"

namespace {

using audiotest::AudioTest;

// Runs the audio system mostly on the null device, where nothing is heard and voices must still
// start, last and end as if it were. Time comes from stepping the engine in 1/60 s frames, so play
// lengths are counted in frames. Other tests build their own engine and system, because they
// control the log capture, the voice limit, the installed recipes or the moment the system is
// destroyed. Recipes are shared by the whole process, so they have to be set before the system
// that installs them is built and cleared afterwards.
class NullDeviceTest : public AudioTest {
protected:
    NullDeviceTest() : AudioTest(ob::AudioDeviceKind::Null) {}
};

// Seconds of 1/60 s frames until the source stops playing (capped at 3 s).
float playsFor(ob::Engine& engine, const ob::AudioSource& src) {
    // The limit of 180 frames turns a source that never ends into a wrong length instead of a test
    // that hangs.
    int n = 0;
    while (src.isPlaying() && n < 180) {
        engine.stepFrames(1, 1.0 / 60.0);
        ++n;
    }
    return float(n) / 60.0f;
}

TEST_F(NullDeviceTest, SourcesPlayForTheClipsLengthInRealTime) {
    auto& clip = addTone("a", 440, 0.5f);
    struct Case {
        const char* what;
        float pitch;
        float timeScale;
        bool oneShot;
        float expected;
    };
    // The expected time is the clip's length over its pitch: 0.5 / 2 = 0.25 s and 0.5 / 0.5 = 1 s.
    // Time scale 0 leaves it at 0.5 s, since sound runs on real time and not on game time.
    const Case cases[] = {
        {"clip", 1.0f, 1.0f, false, 0.5f},       {"double pitch", 2.0f, 1.0f, false, 0.25f},
        {"half pitch", 0.5f, 1.0f, false, 1.0f}, {"game paused (time scale 0)", 1.0f, 0.0f, false, 0.5f},
        {"one-shot", 1.0f, 1.0f, true, 0.5f},
    };
    for (const Case& c : cases) {
        // Set for every case, so the scale of 0 from the paused case does not carry over to the
        // one-shot.
        engine.time().setTimeScale(c.timeScale);
        auto& src = addSource(&clip);
        src.pitch = c.pitch;
        if (c.oneShot)
            src.playOneShot(&clip);
        else
            src.play();
        // The end of a voice is noticed only at a frame, so the count may be off by a frame; one
        // and a half frames is 0.025 s.
        EXPECT_NEAR(playsFor(engine, src), c.expected, 1.5f / 60.0f) << c.what;
    }
}

TEST_F(NullDeviceTest, LoopingPausedAndStoppedSources) {
    auto& clip = addTone("a", 440, 0.5f);
    auto& src = addSource(&clip);
    src.loop = true;
    src.play();
    // 120 frames are 2 s, or four passes of the 0.5 s clip.
    frames(120);
    EXPECT_TRUE(src.isPlaying()) << "a looping clip never ends";
    src.loop = false;
    // Whatever the place in the clip when looping is turned off, at most one pass of 0.5 s can
    // remain.
    EXPECT_LE(playsFor(engine, src), 0.5f) << "turning loop off lets it finish";

    src.play();
    // 15 frames are 0.25 s, half the clip. The pause then lasts 2 s, much longer than the
    // remaining half, so a voice that kept counting while paused would have nothing left after
    // unPause().
    frames(15);
    src.pause();
    frames(120);
    EXPECT_FALSE(src.isPlaying());
    src.unPause();
    EXPECT_NEAR(playsFor(engine, src), 0.25f, 1.5f / 60.0f) << "paused time does not count";

    src.play();
    src.stop();
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioDevices, NullDeviceIsLoggedOnceAndNeverFails) {
    // The capture has to exist before the audio system, since the line about the missing device is
    // logged while the system is built.
    ob::log::Capture capture;
    ob::Engine engine;
    engine.useSteppedClock();
    // A device that cannot open stands for a machine without a sound card.
    ob::AudioSystem audio(engine, {.deviceName = "no such output device", .installClips = false});
    EXPECT_EQ(audio.deviceKind(), ob::AudioDeviceKind::Null);
    auto countDeviceLines = [&] {
        return std::count_if(capture.lines().begin(), capture.lines().end(),
                             [](const std::string& l) { return l.find("audio:") != std::string::npos; });
    };
    EXPECT_EQ(countDeviceLines(), 1);
    EXPECT_TRUE(capture.contains("no sound device"));

    auto* clip =
        static_cast<ob::AudioClip*>(engine.assets().addAsset("test/a", audiotest::tone("a", 440, 0.2f)));
    // Five one-shots on five sources and one clip played at a point make the six voices counted
    // below.
    for (int i = 0; i < 5; ++i) {
        auto& src = engine.createObject("s").addComponent<ob::AudioSource>();
        src.playOneShot(clip);
        EXPECT_TRUE(src.isPlaying());
    }
    ob::AudioSource::playClipAtPoint(clip, {1, 2, 3});
    EXPECT_EQ(audio.voiceCount(), 6);
    // 30 frames are 0.5 s, enough for the 0.2 s clips to end and their voices to be freed.
    engine.stepFrames(30, 1.0 / 60.0);
    EXPECT_EQ(audio.voiceCount(), 0);
    EXPECT_EQ(countDeviceLines(), 1) << "playing on the null device adds no log lines";
}

TEST(AudioDevices, VoiceLimitDropsSoundsAndSaysSoOnce) {
    ob::log::Capture capture;
    ob::Engine engine;
    ob::AudioSystem audio(engine,
                          {.device = ob::AudioDeviceKind::Null, .maxVoices = 2, .installClips = false});
    auto* clip =
        static_cast<ob::AudioClip*>(engine.assets().addAsset("test/a", audiotest::tone("a", 440, 0.2f)));
    auto& src = engine.createObject("s").addComponent<ob::AudioSource>();
    // With two voices allowed, the first two one-shots take them and the last two are dropped.
    // Both drops together may log only one line.
    for (int i = 0; i < 4; ++i) src.playOneShot(clip);
    EXPECT_EQ(audio.voiceCount(), 2);
    EXPECT_EQ(
        std::count_if(capture.lines().begin(), capture.lines().end(),
                      [](const std::string& l) { return l.find("voices are busy") != std::string::npos; }),
        1);
}

TEST(AudioDevices, SourcesOutliveTheirSystemSafely) {
    ob::Engine engine;
    engine.useSteppedClock();
    // Held by pointer so that the system can be destroyed while the engine and its source live on.
    auto audio = std::make_unique<ob::AudioSystem>(
        engine, ob::AudioDef{.device = ob::AudioDeviceKind::Null, .installClips = false});
    auto* clip =
        static_cast<ob::AudioClip*>(engine.assets().addAsset("test/a", audiotest::tone("a", 440, 1.0f)));
    auto& src = engine.createObject("s").addComponent<ob::AudioSource>();
    src.clip = clip;
    src.play();
    audio.reset();
    EXPECT_FALSE(src.isPlaying());
    src.stop();
    src.playOneShot(clip);  // no system: nothing happens, nothing breaks
    // Stepping frames without a system shows that the engine no longer calls into the destroyed
    // one.
    engine.stepFrames(2, 1.0 / 60.0);

    ob::AudioSystem again(engine, {.device = ob::AudioDeviceKind::Null, .installClips = false});
    EXPECT_FALSE(src.isPlaying()) << "voices of the old system are forgotten";
    // The same component plays through the new system without being added again, so a source must
    // not hold on to the system it first met.
    src.play();
    EXPECT_TRUE(src.isPlaying());
    EXPECT_EQ(again.voiceCount(), 1);
}

/// Two recipes that count how often their samples are made.
struct CountingRecipes {
    // Shared and atomic because the generators keep their own reference to it, and a background
    // thread may run them while the test reads the count.
    std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
    CountingRecipes() {
        std::vector<ob::ClipRecipe> recipes;
        for (const char* name : {"beep", "boop"}) {
            ob::ClipRecipe r;
            r.name = name;
            // The second letter tells the names apart: "beep" gets 0.5 s and "boop" 1 s.
            r.seconds = name[1] == 'e' ? 0.5f : 1.0f;
            // Captures the counter itself and not this object, so a copied recipe can still count
            // wherever it ends up.
            r.make = [made = made](ob::synth::Noise&) {
                ++*made;
                // Makes one second for both recipes. For "beep" that is twice the recipe's length,
                // so a clip of 0.5 s shows that the recipe decides.
                ob::synth::Mono out(std::size_t(ob::synth::samplesIn(1.0f)));
                ob::synth::SineOsc osc;
                for (float& s : out) s = osc.next(440.0f);
                return out;
            };
            recipes.push_back(std::move(r));
        }
        ob::setClipRecipes(std::move(recipes));
    }
    // Clears the shared set so that later tests do not install these recipes. Tests declare this
    // object before the engine and the system, so it is destroyed after them.
    ~CountingRecipes() { ob::setClipRecipes({}); }
};

TEST(AudioDevices, ClipLibraryIsInstalledAsAssetsForSceneData) {
    CountingRecipes recipes;
    ob::Engine engine;
    engine.useSteppedClock();
    ob::AudioSystem audio(engine, {.device = ob::AudioDeviceKind::Null});
    for (const ob::ClipRecipe& recipe : ob::clipRecipes()) {
        ob::AudioClip* clip = ob::findClip(engine.assets(), recipe.name);
        ASSERT_NE(clip, nullptr) << recipe.name;
        EXPECT_EQ(clip->name(), recipe.name);
        // The short name and the full asset path must lead to the same clip object.
        EXPECT_EQ(engine.assets().findAsset("audio/" + recipe.name), clip);
        EXPECT_FLOAT_EQ(clip->length(), recipe.seconds);
    }
    auto& src = engine.createObject("gun").addComponent<ob::AudioSource>();
    src.clip = ob::findClip(engine.assets(), "beep");
    src.play();
    EXPECT_TRUE(src.isPlaying()) << "a library clip held by Ref plays";
    EXPECT_NEAR(playsFor(engine, src), 0.5f, 0.02f) << "for the recipe's length";
    EXPECT_EQ(*recipes.made, 0) << "the null device never makes samples";

    ob::registerAudioTypes();
    const ob::TypeDesc* type = ob::Registry::instance().find("AudioSource");
    ASSERT_NE(type, nullptr);
    // These are looked up as strings, so renaming a registered field or operation fails here even
    // though the C++ still compiles.
    for (const char* field : {"clip", "volume", "pitch", "loop", "playOnAwake", "spatialBlend"})
        EXPECT_NE(type->findField(field), nullptr) << field;
    for (const char* op : {"Play", "Stop", "Pause", "UnPause"})
        EXPECT_NE(type->findOperation(op), nullptr) << op;
    EXPECT_EQ(type->findField("clip")->kind, ob::FieldKind::AssetRef);
    EXPECT_NE(ob::Registry::instance().find("AudioListener"), nullptr);
    EXPECT_NE(ob::Registry::instance().find("AudioClip"), nullptr);
}

TEST(AudioDevices, AHeardDeviceMakesALibraryClipOnceOnFirstPlayOrInTheBackground) {
    CountingRecipes recipes;
    ob::Engine engine;
    engine.useSteppedClock();
    auto audio =
        std::make_unique<ob::AudioSystem>(engine, ob::AudioDef{.device = ob::AudioDeviceKind::Loopback});
    // OpenAL may lack loopback support, and the system then has another device that would not make
    // samples.
    if (audio->deviceKind() != ob::AudioDeviceKind::Loopback) GTEST_SKIP() << "no loopback device";
    ob::AudioClip* beep = ob::findClip(engine.assets(), "beep");
    ASSERT_NE(beep, nullptr);
    auto& src = engine.createObject("speaker").addComponent<ob::AudioSource>();
    // A 2D source is heard at its full level wherever the object and the listener are.
    src.spatialBlend = 0.0f;
    src.clip = beep;
    src.play();  // before the first frame: nothing has been made yet, so the play makes it
    EXPECT_EQ(*recipes.made, 1);
    ASSERT_NE(beep->pcm(), nullptr);
    EXPECT_EQ(beep->pcm()->frames(), beep->samples());
    engine.stepFrames(3, 1.0 / 60.0);  // the background baker starts after the first frame
    // Room for 4410 stereo frames, two floats each.
    std::vector<float> out(2 * 4410);
    ASSERT_TRUE(audio->renderLoopback(out.data(), 4410));
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.3f) << "real samples are heard";
    audio.reset();  // joins the baker
    // Two recipes allow at most two runs. Fewer is fine, because the baker may be stopped before
    // it reaches "boop". The count is read after the reset, when no thread can still change it.
    EXPECT_LE(*recipes.made, 2) << "no clip is made twice";
}

TEST(AudioClips, BadSampleDataIsRefused) {
    ob::log::Capture capture;
    // Three samples would be one whole frame of three channels, so it is the channel count that is
    // refused here.
    EXPECT_EQ(ob::AudioClip::fromPcm16("three", {1, 2, 3}, 3, 44100), nullptr);
    EXPECT_EQ(ob::AudioClip::fromPcm16("odd", {1, 2, 3}, 2, 44100), nullptr) << "half a stereo frame";
    EXPECT_EQ(ob::AudioClip::fromPcm16("slow", {1, 2}, 1, 100), nullptr);
    EXPECT_EQ(ob::AudioClip::fromPcm16("empty", {}, 1, 44100), nullptr);
    EXPECT_TRUE(capture.contains("\"odd\""));
    auto clip = ob::AudioClip::fromFloat("loud", {2.0f, -2.0f, 0.5f, 0.0f}, 2, 22050);
    ASSERT_NE(clip, nullptr);
    // Counts frames, not single values: four values in two channels are 2.
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f / 22050.0f);
    // 2.0 and -2.0 are clamped to 1 and -1 and scaled by 32767, so -32768 does not occur. 0.5
    // gives 16383.5, which rounds to 16384.
    EXPECT_EQ(clip->pcm()->samples, (std::vector<int16_t>{32767, -32767, 16384, 0}))
        << "clamped, then rounded";
}

}  // namespace
