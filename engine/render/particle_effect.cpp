/*
 * Runs particle emitters on the CPU. play() releases a burst and may start continuous emission;
 * each onUpdate() then moves, ages and removes particles before emitting new ones. Both paths go
 * through emit(), which enforces the particle limit and draws from the effect's own generator. One
 * emission scale, shared by all effects, thins bursts and rates alike. An effect is over when it
 * no longer emits and its last particle has died, which is also what triggers self-destruction.
 */
#include "engine/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"

namespace ob {

namespace {
// Each effect has its own generator so that visuals never shift the game's random sequence.
uint64_t nextEffectSeed() {
    static uint64_t counter = 0x9E3779B97F4A7C15ull;
    // The step is odd, so the wrapping 64-bit counter passes through every value before one
    // repeats; effects therefore get different seeds.
    counter += 0x632BE59BD9B4E019ull;
    return counter;
}

float mix(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

namespace {
float gEmissionScale = 1.0f;
}

ParticleEffect::ParticleEffect() : rng_(nextEffectSeed()) {}

void ParticleEffect::setEmissionScale(float scale) { gEmissionScale = std::clamp(scale, 0.0f, 1.0f); }

float ParticleEffect::emissionScale() { return gEmissionScale; }

// Restarts the timing but keeps particles still alive from an earlier play; they count against the
// limit for the new burst.
void ParticleEffect::play() {
    played_ = true;
    finished_ = false;
    emitTime_ = 0.0f;
    emitCarry_ = 0.0f;
    const ParticleSettings& s = settings;
    // With rate 0 or no duration the effect is burst only: it never emits here and stops when the
    // burst has died.
    emitting_ = s.rate > 0.0f && (s.looping || s.duration > 0.0f);
    // At scale 0.25 a burst of 12 gives 3; at 0.01 it rounds to 0 and is raised to 1. Scale 0
    // gives none.
    const int burst = std::clamp(s.burst, 0, 10000);
    // A burst keeps at least one particle: an effect thinned out must still be seen.
    emit(burst > 0 && gEmissionScale > 0.0f ? std::max(1, int(std::lround(float(burst) * gEmissionScale)))
                                            : 0);
}

void ParticleEffect::stop() { emitting_ = false; }

void ParticleEffect::clear() { particles_.clear(); }

float ParticleEffect::sizeOf(const Particle& p) const {
    // The floor on lifetime avoids dividing by zero. Halfway through its life, a 0.1 m particle
    // with endSize 2.5 is 0.175 m wide.
    const float t = std::clamp(p.age / std::max(p.lifetime, 1e-4f), 0.0f, 1.0f);
    return p.size * mix(1.0f, settings.endSize, t);
}

Color ParticleEffect::colorOf(const Particle& p) const {
    const float t = std::clamp(p.age / std::max(p.lifetime, 1e-4f), 0.0f, 1.0f);
    const Color& a = settings.startColor;
    const Color& b = settings.endColor;
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}

void ParticleEffect::emit(int count) {
    const ParticleSettings& s = settings;
    // Room can be negative if maxParticles was lowered while particles were alive; the check below
    // then emits nothing.
    const int room = std::clamp(s.maxParticles, 1, 10000) - int(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    const Transform& t = transform();
    const glm::vec3 origin = t.position();
    const glm::quat rotation = t.rotation();
    // Equal steps in cosine cover equal areas of a sphere, while equal steps in angle would crowd
    // the axis. A spread of 60 gives 0.5, so cosTheta runs from 1 to 0.5; 180 gives -1, the whole
    // sphere.
    const float cosSpread = std::cos(glm::radians(std::clamp(s.spread, 0.0f, 180.0f)));
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap around +Z.
        const float cosTheta = 1.0f - rng_.value() * (1.0f - cosSpread);
        // Rounding can push the difference slightly below zero, and the square root would then be
        // NaN.
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = rng_.value() * 6.2831853f;
        const glm::vec3 dir =
            rotation * glm::vec3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
        Particle p;
        p.position = origin + (s.radius > 0.0f ? rng_.insideUnitSphere() * s.radius : glm::vec3(0.0f));
        p.velocity = dir * rng_.range(s.speed.x, s.speed.y);
        // The floor keeps a new particle, at age 0, from counting as expired at once.
        p.lifetime = std::max(1e-3f, rng_.range(s.lifetime.x, s.lifetime.y));
        p.size = std::max(0.0f, rng_.range(s.size.x, s.size.y));
        particles_.push_back(p);
    }
}

// Emission comes last, so expired particles have already made room and new ones are not moved or
// aged in the step that creates them. A zero step, as when time is paused, changes nothing.
void ParticleEffect::simulate(float dt) {
    if (dt <= 0.0f) return;
    const ParticleSettings& s = settings;
    const float fall = -9.81f * s.gravity * dt;
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. The clamp stops a long frame with strong drag
    // from reversing the motion.
    const float keep = std::max(0.0f, 1.0f - s.drag * dt);
    for (Particle& p : particles_) {
        p.velocity.y += fall;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        emitTime_ += dt;
        float span = dt;
        if (!s.looping && emitTime_ >= s.duration) {
            // Only the part of the step inside the duration counts. With duration 1, a 0.1 s step
            // ending at 1.05 emits for 0.05 s.
            span = std::max(0.0f, dt - (emitTime_ - s.duration));
            emitting_ = false;
        }
        // The carry makes the rate independent of frame length: 30 per second at 60 frames per
        // second adds 0.5 a frame, so one particle appears every second frame.
        emitCarry_ += std::clamp(s.rate, 0.0f, 10000.0f) * gEmissionScale * span;
        const int n = int(emitCarry_);
        // The whole particles are taken off even if emit() has no room for them, so a full effect
        // builds up no backlog.
        emitCarry_ -= float(n);
        emit(n);
    }
}

void ParticleEffect::onCreate() {
    if (preset != ParticlePreset::Custom) settings = presetSettings(preset);
}

void ParticleEffect::onEnable() {
    if (playOnAwake) play();
}

void ParticleEffect::onDisable() {
    // Dropping the particles too means none hang frozen and reappear when the effect is enabled
    // again.
    emitting_ = false;
    particles_.clear();
}

void ParticleEffect::onLowMemory(MemoryReleased& released) {
    const std::size_t before = particles_.capacity();
    if (isStopped())
        std::vector<Particle>().swap(particles_);
    else
        particles_.shrink_to_fit();
    // Measured from the capacity, because shrink_to_fit() is only a request and may free nothing.
    released.bytes += (before - particles_.capacity()) * sizeof(Particle);
}

void ParticleEffect::onUpdate() {
    simulate(gameObject().engine() ? gameObject().engine()->time().deltaTime : 0.0f);
    // played_ spares an effect that was never started, since that also reads as stopped. finished_
    // makes the destroy request go out once per play.
    if (destroyOnFinish && played_ && !finished_ && isStopped()) {
        finished_ = true;
        if (Engine* e = gameObject().engine()) e->destroy(gameObject());
    }
}

// Fields a preset leaves out keep the struct's defaults. No preset sets rate, duration or looping,
// so they are all single bursts.
ParticleSettings ParticleEffect::presetSettings(ParticlePreset preset) {
    ParticleSettings s;
    switch (preset) {
        case ParticlePreset::Custom:
            break;
        case ParticlePreset::MuzzleFlash:
            s.burst = 14, s.lifetime = {0.04f, 0.09f}, s.speed = {0.5f, 5.0f}, s.size = {0.06f, 0.14f};
            s.endSize = 0.4f, s.spread = 14.0f, s.additive = true;
            s.startColor = {1.0f, 0.85f, 0.45f, 1.0f}, s.endColor = {1.0f, 0.35f, 0.05f, 0.0f};
            break;
        case ParticlePreset::BloodSpray:
            s.burst = 28, s.lifetime = {0.3f, 0.7f}, s.speed = {1.0f, 4.0f}, s.size = {0.03f, 0.08f};
            s.endSize = 0.6f, s.spread = 35.0f, s.gravity = 1.0f, s.drag = 1.0f;
            s.startColor = {0.5f, 0.02f, 0.02f, 1.0f}, s.endColor = {0.28f, 0.0f, 0.0f, 0.0f};
            break;
        case ParticlePreset::BulletHitSparks:
            s.burst = 18, s.lifetime = {0.12f, 0.35f}, s.speed = {3.0f, 8.0f}, s.size = {0.015f, 0.035f};
            s.endSize = 0.3f, s.spread = 60.0f, s.gravity = 1.2f, s.additive = true;
            s.startColor = {1.0f, 0.9f, 0.55f, 1.0f}, s.endColor = {1.0f, 0.35f, 0.05f, 0.0f};
            break;
        case ParticlePreset::Dust:
            s.burst = 12, s.lifetime = {0.6f, 1.2f}, s.speed = {0.3f, 1.2f}, s.size = {0.1f, 0.25f};
            s.endSize = 2.5f, s.spread = 70.0f, s.gravity = -0.02f, s.drag = 2.0f;
            s.startColor = {0.55f, 0.5f, 0.42f, 0.6f}, s.endColor = {0.55f, 0.5f, 0.42f, 0.0f};
            break;
        case ParticlePreset::DisappearPuff:
            s.burst = 32, s.lifetime = {0.5f, 1.0f}, s.speed = {0.5f, 1.5f}, s.size = {0.15f, 0.3f};
            s.endSize = 2.0f, s.spread = 180.0f, s.radius = 0.3f, s.gravity = -0.05f, s.drag = 2.5f;
            s.startColor = {0.75f, 0.75f, 0.78f, 0.8f}, s.endColor = {0.6f, 0.6f, 0.65f, 0.0f};
            break;
    }
    return s;
}

void ParticleEffect::registerType() {
    registerEnum<ParticlePreset>({{"Custom", ParticlePreset::Custom},
                                  {"MuzzleFlash", ParticlePreset::MuzzleFlash},
                                  {"BloodSpray", ParticlePreset::BloodSpray},
                                  {"BulletHitSparks", ParticlePreset::BulletHitSparks},
                                  {"Dust", ParticlePreset::Dust},
                                  {"DisappearPuff", ParticlePreset::DisappearPuff}});
    registerRecord<ParticleSettings>("ParticleSettings")
        .field("looping", &ParticleSettings::looping)
        .field("duration", &ParticleSettings::duration)
        .field("rate", &ParticleSettings::rate)
        .field("burst", &ParticleSettings::burst)
        .field("lifetime", &ParticleSettings::lifetime)
        .field("speed", &ParticleSettings::speed)
        .field("size", &ParticleSettings::size)
        .field("endSize", &ParticleSettings::endSize)
        .field("startColor", &ParticleSettings::startColor)
        .field("endColor", &ParticleSettings::endColor)
        .field("spread", &ParticleSettings::spread)
        .field("radius", &ParticleSettings::radius)
        .field("gravity", &ParticleSettings::gravity)
        .field("drag", &ParticleSettings::drag)
        .field("additive", &ParticleSettings::additive)
        .field("maxParticles", &ParticleSettings::maxParticles);
    registerComponent<ParticleEffect>("ParticleEffect")
        .field("preset", &ParticleEffect::preset)
        .field("settings", &ParticleEffect::settings)
        .field("playOnAwake", &ParticleEffect::playOnAwake)
        .field("destroyOnFinish", &ParticleEffect::destroyOnFinish)
        .operation("Play", &ParticleEffect::play)
        .operation("Stop", &ParticleEffect::stop)
        .operation("Clear", &ParticleEffect::clear);
}

}  // namespace ob
