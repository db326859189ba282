#pragma once
// Seedable random numbers that repeat exactly on every platform: a PCG32 generator of our own, and
// integer-only maps to ranges (no std distributions, whose results differ between standard libraries).
#include <cstdint>
#include <glm/glm.hpp>

namespace ob {

class Random {
public:
    /// A generator whose whole sequence is fixed by the seed.
    explicit Random(uint64_t seed);

    /// Restarts the sequence as if newly made with this seed.
    void seed(uint64_t seed);

    /// Next raw 32 bits.
    uint32_t nextU32();
    /// Integer in [min, max): max is never returned; min when max <= min.
    int range(int min, int max);
    /// Float in [min, max], both ends included (the arguments may come in either order).
    float range(float min, float max);
    /// Float in [0, 1): 1 is never returned. Steps of 2^-24.
    float value();
    /// Point uniformly distributed in the volume of the unit ball (radius <= 1).
    glm::vec3 insideUnitSphere();
    /// Uniformly distributed unit direction.
    glm::vec3 onUnitSphere();
    /// Point uniformly distributed in the unit disc (radius <= 1).
    glm::vec2 insideUnitCircle();

private:
    uint64_t state_ = 0;
};

/// The one generator the game draws from. Seeded with a fixed value until seedGameRandom is called, so an
/// unseeded headless run repeats too; the app seeds it (from the clock, or from a seed it was given).
Random& gameRandom();
/// Restarts the game's generator with this seed.
void seedGameRandom(uint64_t seed);

}  // namespace ob
