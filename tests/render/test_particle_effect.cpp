// Particle effects over stepped time: bursts end, continuous emitters stop on request, one-offs
// destroy their object, and scaled time drives them.
#include <gtest/gtest.h>

#include "engine/render/particle_effect.h"
#include "render_fixture.h"

namespace {

using obtest::RenderTest;

// Steps particle effects through fixed frames of 1/60 s and checks when they emit, drain and
// destroy their object. The tests set an effect up after it has been added, so they call clear and
// then play to start again with the new settings. Counts are worked out from rate, duration and
// lifetime. Where an effect may destroy itself, the tests hold a Ref to its object, because the
// plain reference to the effect dies with it.
class ParticleTest : public RenderTest {
protected:
    ob::ParticleEffect& addEffect(ob::ParticlePreset preset, bool destroyOnFinish = false) {
        ob::GameObject& go = engine.createObject("Effect");
        auto& fx = go.addComponent<ob::ParticleEffect>();
        // addComponent creates (and plays) the effect at once, before a preset can be chosen: apply it here.
        fx.preset = preset;
        fx.settings = ob::ParticleEffect::presetSettings(preset);
        fx.destroyOnFinish = destroyOnFinish;
        // Drops what the automatic play released under the default settings, so that the counts
        // are the preset's alone.
        fx.clear();
        fx.play();
        return fx;
    }
};

TEST_F(ParticleTest, BurstEndsAndDestroysItsObject) {
    ob::ParticleEffect& fx = addEffect(ob::ParticlePreset::BloodSpray, true);
    // Taken while the effect is alive: once the object is destroyed fx dangles, and only this Ref
    // may still be asked.
    const ob::Ref<ob::GameObject> object = fx.gameObject();
    EXPECT_GT(fx.particles().size(), 0u);
    EXPECT_FALSE(fx.isStopped());
    EXPECT_FALSE(fx.isEmitting()) << "a burst releases everything at once";

    frames(12);  // 0.2 s: the shortest-lived are gone, the longest still fly
    // Stops the test here if the object has gone, since the next line reads fx, which lives in it.
    ASSERT_TRUE(object);
    EXPECT_FALSE(fx.isStopped());

    frames(60);  // past the longest lifetime (0.7 s)
    EXPECT_FALSE(object) << "the one-off effect destroyed its object";
}

TEST_F(ParticleTest, ContinuousEmitterRunsUntilStoppedThenDrainsAndStays) {
    ob::GameObject& go = engine.createObject("Smoke");
    auto& fx = go.addComponent<ob::ParticleEffect>();
    fx.settings.looping = true;
    fx.settings.rate = 100.0f;
    fx.settings.burst = 0;
    fx.settings.lifetime = {0.5f, 0.5f};
    // Far above the 50 or so expected alive, so the cap does not shape the result.
    fx.settings.maxParticles = 1000;
    fx.destroyOnFinish = false;
    fx.clear();
    fx.play();
    // One second is twice the lifetime, so by now as many particles die as are born.
    frames(60);
    EXPECT_TRUE(fx.isEmitting());
    // 100 a second living 0.5 s: about 50 alive at once.
    EXPECT_NEAR(double(fx.particles().size()), 50.0, 3.0);

    fx.stop();
    EXPECT_FALSE(fx.isEmitting());
    EXPECT_FALSE(fx.isStopped()) << "particles already out live on";
    // 40 frames are 0.67 s, longer than the 0.5 s that the last particle out can live.
    frames(40);
    EXPECT_TRUE(fx.isStopped());
    EXPECT_TRUE(ob::Ref<ob::GameObject>(go)) << "only one-offs destroy themselves";
}

TEST_F(ParticleTest, TimedEmissionStopsByItselfAfterItsDuration) {
    ob::GameObject& go = engine.createObject("Dust");
    auto& fx = go.addComponent<ob::ParticleEffect>();
    fx.playOnAwake = false;
    fx.settings.burst = 0;
    fx.settings.rate = 60.0f;
    fx.settings.duration = 0.5f;
    // Outlives the one second stepped below, so none has died when they are counted: 60 × 0.5 s =
    // 30.
    fx.settings.lifetime = {2.0f, 2.0f};
    fx.clear();
    fx.play();
    frames(60);
    EXPECT_FALSE(fx.isEmitting());
    EXPECT_NEAR(double(fx.particles().size()), 30.0, 1.0) << "rate × duration";
}

TEST_F(ParticleTest, ScaledTimeDrivesParticles) {
    ob::ParticleEffect& fx = addEffect(ob::ParticlePreset::Dust);
    frames(3);
    // Copied by value, to be compared after the particles have been stepped further.
    const glm::vec3 before = fx.particles().front().position;
    const std::size_t count = fx.particles().size();
    engine.time().setTimeScale(0.0f);
    frames(120);
    EXPECT_EQ(fx.particles().size(), count) << "paused time keeps every particle";
    EXPECT_EQ(fx.particles().front().position, before);
    engine.time().setTimeScale(1.0f);
    frames(120);
    EXPECT_TRUE(fx.isStopped());
}

TEST_F(ParticleTest, EveryPresetPlaysABurstThatEnds) {
    for (ob::ParticlePreset preset :
         {ob::ParticlePreset::MuzzleFlash, ob::ParticlePreset::BloodSpray,
          ob::ParticlePreset::BulletHitSparks, ob::ParticlePreset::Dust, ob::ParticlePreset::DisappearPuff}) {
        ob::ParticleEffect& fx = addEffect(preset, true);
        const ob::Ref<ob::GameObject> object = fx.gameObject();
        EXPECT_GT(fx.particles().size(), 5u) << "preset " << int(preset);
        frames(150);
        EXPECT_FALSE(object) << "preset " << int(preset) << " still alive after 2.5 s";
    }
}

TEST_F(ParticleTest, PresetReplacesTheSettingsWhenTheEffectIsCreated) {
    auto tmpl = std::make_unique<ob::GameObject>("Flash");
    auto& proto = tmpl->addComponent<ob::ParticleEffect>();
    proto.preset = ob::ParticlePreset::MuzzleFlash;
    // Creating the live object applies the preset again, so this value must not survive into the
    // copy.
    proto.settings.burst = 1;  // overridden: the preset decides
    ob::GameObject& live = engine.instantiate(*tmpl);
    const auto* fx = live.getComponent<ob::ParticleEffect>();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->settings.additive);
    EXPECT_EQ(fx->settings.burst, ob::ParticleEffect::presetSettings(ob::ParticlePreset::MuzzleFlash).burst);
    // Counted before any frame is stepped, so the burst must come out during instantiate itself.
    EXPECT_EQ(int(fx->particles().size()), fx->settings.burst) << "played on awake";
}

}  // namespace
