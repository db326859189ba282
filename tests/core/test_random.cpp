/*
 * Checks that the random generator repeats its sequence for an equal seed, keeps its draws within
 * bounds and spreads them evenly over ranges, disc, ball and sphere. Repeatability is tested by
 * comparing whole runs of mixed draws, exact to the bit pattern or value, while evenness is tested
 * by counting many draws against a tolerance. The seeds are fixed, so the statistical checks give
 * the same result on each run of the same code. The last test holds the shared game generator to
 * the same sequence as a separate one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/random.h"

namespace ob {
namespace {

// A mixed run of every kind of draw, so any call that consumed state differently would show.
std::vector<float> drawMixed(Random& r, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        // Integers up to 999 are exact as floats, so the runs can be compared with plain equality.
        // One round adds 11 floats: three single draws, two 3D vectors and one 2D vector.
        out.push_back(static_cast<float>(r.range(0, 1000)));
        out.push_back(r.range(-5.0f, 5.0f));
        out.push_back(r.value());
        glm::vec3 s = r.insideUnitSphere();
        out.insert(out.end(), {s.x, s.y, s.z});
        glm::vec3 d = r.onUnitSphere();
        out.insert(out.end(), {d.x, d.y, d.z});
        glm::vec2 c = r.insideUnitCircle();
        out.insert(out.end(), {c.x, c.y});
    }
    return out;
}

TEST(Random, SameSeedRepeatsDifferentSeedDiffers) {
    Random a(42), b(42), c(43);
    std::vector<float> seqA = drawMixed(a, 200);
    EXPECT_EQ(seqA, drawMixed(b, 200));
    EXPECT_NE(seqA, drawMixed(c, 200)) << "neighbouring seeds must give different sequences";

    // By now a has advanced through 200 rounds, so a match requires seed() to discard all of that
    // state.
    a.seed(42);
    EXPECT_EQ(seqA, drawMixed(a, 200)) << "seed() restarts the sequence";
}

TEST(Random, SequenceIsFixedAcrossBuilds) {
    // Saved seeds and recorded headless runs replay only if these never change, on any platform.
    Random r(12345);
    std::vector<uint32_t> first;
    for (int i = 0; i < 4; ++i) first.push_back(r.nextU32());
    EXPECT_EQ(first, (std::vector<uint32_t>{0x5421840fu, 0xbca9019bu, 0xc8519e77u, 0x9105380bu}));
    // A fresh generator, so these draws start from the same raw words as above. The first four are
    // those words modulo 100: 0x5421840f is 1411482639, which gives 39.
    Random s(12345);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(s.range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{39, 3, 83, 47, 68, 50, 21, 82}));
}

TEST(Random, IntRangeExcludesMaxAndCoversEveryValue) {
    Random r(1);
    std::vector<int> counts(10, 0);
    for (int i = 0; i < 100000; ++i) {
        int v = r.range(0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10) << "max is excluded";
        ++counts[static_cast<size_t>(v)];
    }
    for (int v = 0; v < 10; ++v) {
        // An even spread puts about 10000 draws on each value, with a standard deviation near 95,
        // so the band of 1000 either way is wide for chance but narrow enough to show a real bias.
        EXPECT_GT(counts[static_cast<size_t>(v)], 9000) << v;
        EXPECT_LT(counts[static_cast<size_t>(v)], 11000) << v;
    }
    for (int i = 0; i < 1000; ++i) {
        int v = r.range(-3, -1);
        ASSERT_TRUE(v == -3 || v == -2) << v;
    }
}

TEST(Random, IntRangeEdges) {
    Random r(2);
    EXPECT_EQ(r.range(5, 5), 5) << "empty range returns min";
    EXPECT_EQ(r.range(5, 2), 5) << "reversed range returns min";
    EXPECT_EQ(r.range(7, 8), 7);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        // The span is 4294967295, more than an int can hold. Seeing both signs shows that the
        // draws are not stuck on one side of zero.
        int v = r.range(INT_MIN, INT_MAX);  // the widest span must not overflow
        ASSERT_LT(v, INT_MAX);
        sawNegative = sawNegative || v < 0;
        sawPositive = sawPositive || v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, FloatRangesStayInBounds) {
    Random r(3);
    double sum = 0.0;
    // Started at the opposite ends, so the first draw replaces both.
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f) << "value() excludes 1";
        sum += v;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);

        float f = r.range(-2.5f, 7.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 7.0f);
        // Unlike the integer form, which returns its first argument when reversed, the float form
        // still draws between the two ends.
        float g = r.range(4.0f, 1.0f);  // arguments in either order
        ASSERT_GE(g, 1.0f);
        ASSERT_LE(g, 4.0f);
        float h = r.range(0.1f, 0.3f);  // ends that are not exact in binary
        ASSERT_GE(h, 0.1f);
        ASSERT_LE(h, 0.3f);
    }
    EXPECT_NEAR(sum / 100000.0, 0.5, 0.01);
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
}

TEST(Random, InsideUnitSphereIsUniformInVolume) {
    Random r(4);
    const int n = 20000;
    int inner = 0;
    glm::vec3 mean(0.0f);
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = r.insideUnitSphere();
        float len = glm::length(p);
        ASSERT_LE(len, 1.0f + 1e-6f);
        if (len < 0.5f) ++inner;
        mean += p / float(n);
    }
    // Uniform in volume: the inner half-radius ball holds 1/8 of the points (uniform in radius would give
    // 1/2).
    EXPECT_NEAR(inner / double(n), 0.125, 0.015);
    EXPECT_LT(glm::length(mean), 0.03f) << "no bias toward any side";
}

TEST(Random, OnUnitSphereAndInsideUnitCircle) {
    Random r(5);
    const int n = 20000;
    glm::vec3 mean(0.0f);
    int upper = 0, innerDisc = 0;
    for (int i = 0; i < n; ++i) {
        glm::vec3 d = r.onUnitSphere();
        ASSERT_NEAR(glm::length(d), 1.0f, 1e-5f);
        mean += d / float(n);
        if (d.y > 0.0f) ++upper;

        glm::vec2 c = r.insideUnitCircle();
        ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
        if (glm::length(c) < 0.5f) ++innerDisc;
    }
    EXPECT_LT(glm::length(mean), 0.03f);
    EXPECT_NEAR(upper / double(n), 0.5, 0.02);
    // A disc of half the radius has 0.5 * 0.5 = 1/4 of the area; a draw uniform in radius would
    // put half the points there.
    EXPECT_NEAR(innerDisc / double(n), 0.25, 0.02) << "uniform in area";
}

TEST(Random, GameRandomIsOneSeedableGenerator) {
    seedGameRandom(99);
    std::vector<float> run = drawMixed(gameRandom(), 50);
    // Matching a separate generator shows that seedGameRandom() uses the seed just as the
    // constructor does.
    Random same(99);
    EXPECT_EQ(run, drawMixed(same, 50));
    seedGameRandom(99);
    EXPECT_EQ(run, drawMixed(gameRandom(), 50)) << "a fixed seed repeats the game's draws";
    EXPECT_EQ(&gameRandom(), &gameRandom());
}

}  // namespace
}  // namespace ob
