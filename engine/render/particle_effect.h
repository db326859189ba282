#pragma once
// Particle effects: bursts and continuous emitters, simulated on the CPU in world space with scaled
// time, drawn as camera-facing soft quads. Presets give the game's looks (muzzle flash, blood, sparks,
// dust, the puff of a body that disappears); a one-off effect can destroy its object when it is done.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/reflect/color.h"

namespace ob {

enum class ParticlePreset { Custom, MuzzleFlash, BloodSpray, BulletHitSparks, Dust, DisappearPuff };

struct ParticleSettings {
    bool looping = false;            ///< emit at `rate` until stop()
    float duration = 0.0f;           ///< seconds of emission at `rate` when not looping (0: burst only)
    float rate = 0.0f;               ///< particles per second while emitting, 0..10000
    int burst = 12;                  ///< particles released by play(), 0..10000
    glm::vec2 lifetime{0.4f, 0.8f};  ///< seconds, min..max
    glm::vec2 speed{1.0f, 3.0f};     ///< metres per second, min..max
    glm::vec2 size{0.05f, 0.1f};     ///< width at birth, metres, min..max
    float endSize = 1.0f;            ///< width at death as a multiple of the width at birth
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float spread = 25.0f;    ///< half-angle of the cone around the object's +Z, degrees (180: all round)
    float radius = 0.0f;     ///< particles start anywhere inside this sphere, metres
    float gravity = 0.0f;    ///< multiples of 9.81 m/s² downward (negative rises)
    float drag = 0.0f;       ///< fraction of speed lost per second
    bool additive = false;   ///< glowing (light adds up) instead of covering
    int maxParticles = 256;  ///< alive at once, 1..10000
};

struct Particle {
    glm::vec3 position{0.0f};  ///< world, metres
    glm::vec3 velocity{0.0f};
    float age = 0.0f;  ///< seconds
    float lifetime = 1.0f;
    float size = 0.1f;  ///< width at birth, metres
};

class ParticleEffect : public Component {
public:
    ParticlePreset preset = ParticlePreset::Custom;
    /// Replaced by the preset's values when the effect is created, unless the preset is Custom.
    ParticleSettings settings;
    bool playOnAwake = true;
    /// Destroys the object once the effect has played, stopped emitting and its last particle died.
    bool destroyOnFinish = false;

    ParticleEffect();

    /// Releases the burst and starts emitting (again, if it was playing).
    void play();
    /// Stops emitting; particles already out live their lives.
    void stop();
    /// Removes every particle at once.
    void clear();
    /// Not emitting and no particle alive.
    bool isStopped() const { return !emitting_ && particles_.empty(); }
    bool isPlaying() const { return !isStopped(); }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Size and colour of a particle now (its age through its life).
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

    static ParticleSettings presetSettings(ParticlePreset preset);

    /// Fraction of every effect's particles really emitted (bursts and rates), 0..1; 1 until set. The
    /// renderer sets it from its graphics quality.
    static void setEmissionScale(float scale);
    static float emissionScale();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;
    /// A stopped effect gives its particle storage back; a playing one keeps what is alive.
    void onLowMemory(MemoryReleased& released) override;

    static void registerType();

private:
    void emit(int count);
    void simulate(float dt);

    std::vector<Particle> particles_;
    Random rng_;
    bool emitting_ = false;
    bool played_ = false;
    bool finished_ = false;
    float emitTime_ = 0.0f;   // seconds emitted since play()
    float emitCarry_ = 0.0f;  // fraction of a particle owed to the next frame
};

}  // namespace ob
