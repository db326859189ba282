// The system's low-memory warning, fed through the event pump as SDL delivers it: what can be made again
// goes (idle synthesised sounds, stopped particle pools, cached scene file plans), what is in use stays,
// and everything works again on its next use.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform_system.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/yaml_scene_source.h"

namespace {

// The warning has no data beyond its type, so a zeroed event is enough. It goes straight to the
// pump's handler and never enters SDL's queue.
void sendLowMemory(ob::PlatformSystem& pump, ob::Engine& engine) {
    SDL_Event e{};
    e.type = SDL_APP_LOWMEMORY;
    pump.handleEvent(engine, &e);
}

// Installs two quarter-second 440 Hz recipes and puts back an empty list when it is destroyed. It
// has to be declared before the engine, so that the recipes outlive whatever still makes sounds
// from them.
struct TwoTones {
    TwoTones() {
        std::vector<ob::ClipRecipe> recipes;
        for (const char* name : {"beep", "hum"}) {
            ob::ClipRecipe r;
            r.name = name;
            r.seconds = 0.25f;
            r.make = [](ob::synth::Noise&) {
                ob::synth::Mono out(std::size_t(ob::synth::samplesIn(0.25f)));
                ob::synth::SineOsc osc;
                for (float& s : out) s = osc.next(440.0f);
                return out;
            };
            recipes.push_back(std::move(r));
        }
        ob::setClipRecipes(std::move(recipes));
    }
    ~TwoTones() { ob::setClipRecipes({}); }
};

// Mixes 2205 stereo frames, hence twice as many floats, and returns the highest sample. Each call
// also moves playback on by 0.05 s, so it is not a passive check. A failed render gives 0, which
// fails the loudness expectations.
float loudest(ob::AudioSystem& audio) {
    std::vector<float> out(2 * 2205);
    if (!audio.renderLoopback(out.data(), 2205)) return 0.0f;
    return *std::max_element(out.begin(), out.end());
}

TEST(LowMemory, IdleSoundsGoWhilePlayingOnesStayAndEveryClipPlaysAgain) {
    TwoTones tones;
    ob::Engine engine;
    engine.useSteppedClock();
    auto audio =
        std::make_unique<ob::AudioSystem>(engine, ob::AudioDef{.device = ob::AudioDeviceKind::Loopback});
    if (audio->deviceKind() != ob::AudioDeviceKind::Loopback) GTEST_SKIP() << "no loopback device";
    ob::PlatformSystem pump(nullptr, nullptr);
    ob::AudioClip* beep = ob::findClip(engine.assets(), "beep");
    ob::AudioClip* hum = ob::findClip(engine.assets(), "hum");
    ASSERT_TRUE(beep && hum);
    auto& beeper = engine.createObject("beeper").addComponent<ob::AudioSource>();
    auto& hummer = engine.createObject("hummer").addComponent<ob::AudioSource>();
    beeper.spatialBlend = hummer.spatialBlend = 0.0f;
    beeper.clip = beep;
    hummer.clip = hum;
    hummer.loop = true;
    beeper.play();
    hummer.play();
    // The loopback device plays only as far as it is mixed: 0.3 s, past the beep's 0.25 s.
    for (int i = 0; i < 6; ++i) loudest(*audio);
    engine.stepFrames(3, 1.0 / 60.0);  // the beep is over, the hum loops on
    ASSERT_FALSE(beeper.isPlaying());
    // Both clips must hold samples before the warning; otherwise finding the beep's samples gone
    // afterwards would prove nothing.
    ASSERT_TRUE(beep->source()->made() && hum->source()->made());

    ob::log::Capture capture;
    sendLowMemory(pump, engine);
    EXPECT_FALSE(beep->source()->made()) << "a clip nobody plays lets its samples go";
    EXPECT_TRUE(hum->source()->made()) << "a playing clip keeps them";
    EXPECT_TRUE(hummer.isPlaying());
    EXPECT_TRUE(capture.contains("low memory: released ")) << "one log line says what went";
    EXPECT_GT(loudest(*audio), 0.3f) << "the hum goes on sounding";

    // With the hum stopped, the beep is the only source left that can bring the level above 0.3
    // below.
    hummer.stop();
    engine.stepFrames(2, 1.0 / 60.0);
    beeper.play();
    EXPECT_TRUE(beep->source()->made()) << "made again on its next play";
    EXPECT_GT(loudest(*audio), 0.3f) << "and heard";
    audio.reset();  // joins the baker before the recipes go
}

TEST(LowMemory, StoppedParticlePoolsAndCachedFilePlansGoAndTheSceneLoadsAgain) {
    // mkdtemp needs the six X characters at the end and overwrites them in place, so tmpl holds
    // the real folder name afterwards.
    std::string tmpl = ::testing::TempDir() + "low_memory_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path root(tmpl);
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    // The scene names one template, without its extension. That single reference is what the count
    // of one released file rests on later.
    std::ofstream(root / "scenes/Main.yaml") << "name: Main\nobjects:\n  - template: templates/Crate\n";
    std::ofstream(root / "templates/Crate.yaml") << "template:\n  name: Crate\n";

    ob::Engine engine;
    engine.useSteppedClock();
    ob::PlatformSystem pump(nullptr, nullptr);
    ob::YamlSceneSource source(root.string());
    std::string error;
    ASSERT_TRUE(ob::loadStartupScene(engine, source, "scenes/Main", error)) << error;

    auto& burst = engine.createObject("Sparks").addComponent<ob::ParticleEffect>();
    // The two effects cover both sides of the rule: this one ends by itself within the 90 frames,
    // or 1.5 s, while the looping one is still emitting.
    burst.play();
    auto& stream = engine.createObject("Smoke").addComponent<ob::ParticleEffect>();
    stream.settings.looping = true;
    stream.settings.rate = 100.0f;
    stream.play();
    engine.stepFrames(90, 1.0 / 60.0);  // the burst has died out, the stream goes on
    ASSERT_TRUE(burst.isStopped());
    // Stopping leaves the pool allocated, so the zero capacity checked further down can only come
    // from the release.
    ASSERT_GT(burst.particles().capacity(), 0u);
    ASSERT_FALSE(stream.particles().empty());
    // No frame is stepped between this count and the comparison, so no particle is born or dies in
    // between and the numbers must match exactly.
    const std::size_t alive = stream.particles().size();

    // Called directly first, because the returned totals can be checked here, while the event path
    // shows its result only in the log.
    const ob::MemoryReleased released = engine.releaseMemory();
    EXPECT_EQ(burst.particles().capacity(), 0u) << "a stopped effect gives its pool back";
    EXPECT_EQ(stream.particles().size(), alive) << "a playing one keeps every live particle";
    EXPECT_GT(released.bytes, 0u);
    EXPECT_EQ(released.files, 1u) << "the template's cached plan";

    ob::log::Capture capture;
    // By now the burst's pool and the cached plan have already gone, so this also shows that a
    // second release straight after the first is accepted and still logged.
    sendLowMemory(pump, engine);
    EXPECT_TRUE(capture.contains("low memory: released")) << "the pump's event takes the same path";
    // The effect needs no preparation after losing its pool: playing it and stepping one frame is
    // enough to have particles again.
    burst.play();
    engine.stepFrames(1, 1.0 / 60.0);
    EXPECT_FALSE(burst.particles().empty()) << "the effect plays again";
    // The load takes the effects with the old scene.
    ASSERT_TRUE(engine.scenes().loadSceneNow(source.filePath("scenes/Main"), error)) << error;
    EXPECT_NE(engine.find("Crate"), nullptr) << "the template is read again";
    // The folder can go only now, since the reload above needed the scene and template files on
    // disk once the cached plan had been dropped.
    std::filesystem::remove_all(root);
}

}  // namespace
