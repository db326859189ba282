#include "engine/core/random.h"

#include <cmath>

namespace ob {
namespace {

// PCG32 (XSH-RR output on a 64-bit LCG) with one fixed stream.
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;  // odd: the LCG then has full period
constexpr uint64_t kGameSeed = 0x0b5eed2024ull;

constexpr float kTwoToMinus24 = 1.0f / 16777216.0f;

}  // namespace

Random::Random(uint64_t seed) { this->seed(seed); }

void Random::seed(uint64_t seed) {
    // Mix the seed in through the LCG so that small neighbouring seeds start far apart.
    state_ = 0;
    nextU32();
    state_ += seed;
    nextU32();
}

uint32_t Random::nextU32() {
    uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    auto bound = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Reject the low values that would make some results one draw more likely than others.
    uint32_t threshold = (0u - bound) % bound;
    uint32_t r;
    do {
        r = nextU32();
    } while (r < threshold);
    return static_cast<int>(static_cast<int64_t>(min) + r % bound);
}

float Random::range(float min, float max) {
    // 24 random bits over 2^24 − 1 reach 1 exactly, so both ends are possible.
    float t = static_cast<float>(nextU32() >> 8) / 16777215.0f;
    float v = min + (max - min) * t;
    float lo = min < max ? min : max;
    float hi = min < max ? max : min;
    // min + (max − min) can round a hair past max.
    return v < lo ? lo : (v > hi ? hi : v);
}

float Random::value() { return static_cast<float>(nextU32() >> 8) * kTwoToMinus24; }

glm::vec3 Random::insideUnitSphere() {
    // Rejection from the cube: exact uniformity, and only + and * so every platform agrees.
    for (;;) {
        glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float len2 = glm::dot(p, p);
        // Points very near the centre have no reliable direction.
        if (len2 > 1e-6f) return p / std::sqrt(len2);
    }
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        glm::vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Random& gameRandom() {
    static Random random(kGameSeed);
    return random;
}

void seedGameRandom(uint64_t seed) { gameRandom().seed(seed); }

}  // namespace ob
