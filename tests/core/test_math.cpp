/*
 * Pins down the conventions of the engine's math helpers: interpolation, stepping, angles, smooth
 * damping and the conversions between Euler angles and quaternions. Angles are in degrees, +Z is
 * forward, +X is right, a positive yaw turns right and a positive pitch looks down. Many tests
 * walk a table of inputs and expected results and print the failing row. The damping tests carry a
 * velocity from call to call, since the helper keeps its state in the caller's variable. Rotations
 * are compared by the angle between them, because different Euler triples can describe the same
 * rotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/math.h"

namespace ob {
namespace {

constexpr float kEps = 1e-5f;

// The tolerance applies to each axis separately, not to the length of the difference.
void expectVec(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << "x";
    EXPECT_NEAR(actual.y, expected.y, tol) << "y";
    EXPECT_NEAR(actual.z, expected.z, tol) << "z";
}

// Angle of the rotation that takes a to b, in degrees (q and -q are the same rotation). atan2 of the
// vector part keeps small differences visible where acos of a dot near 1 rounds them away.
float rotationDifference(const glm::quat& a, const glm::quat& b) {
    // conjugate(a) * b is the turn still missing from a to b. Taking |w| folds q and -q together:
    // for b = -a, w is -1 and the angle would read 360 degrees instead of 0.
    glm::quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    return glm::degrees(2.0f * std::atan2(glm::length(glm::vec3(d.x, d.y, d.z)), std::fabs(d.w)));
}

TEST(MathLerp, ClampedAndUnclampedForms) {
    struct Case {
        float a, b, t, clamped, unclamped;
    };
    // t outside 0 to 1 separates the two forms: with ends 0 and 10, t = -1 gives 0 clamped and -10
    // unclamped. Equal ends give that value for any t.
    for (const Case& c : std::vector<Case>{{0, 10, 0.25f, 2.5f, 2.5f},
                                           {0, 10, -1, 0, -10},
                                           {0, 10, 2, 10, 20},
                                           {10, -10, 0.75f, -5, -5},
                                           {3, 3, 5, 3, 3}}) {
        EXPECT_NEAR(lerp(c.a, c.b, c.t), c.clamped, kEps) << c.a << "->" << c.b << " t=" << c.t;
        EXPECT_NEAR(lerpUnclamped(c.a, c.b, c.t), c.unclamped, kEps) << c.a << "->" << c.b << " t=" << c.t;
    }
    expectVec(lerp(glm::vec3(0, 0, 0), glm::vec3(2, 4, -8), 0.5f), {1, 2, -4});
    // The vector form clamps as well: t = 3 stops at the end point and t = -3 below stays at the
    // start.
    expectVec(lerp(glm::vec3(0, 0, 0), glm::vec3(2, 4, -8), 3.0f), {2, 4, -8});
    expectVec(lerp(glm::vec3(1, 1, 1), glm::vec3(2, 4, -8), -3.0f), {1, 1, 1});
    EXPECT_EQ(clamp01(-0.5f), 0.0f);
    EXPECT_EQ(clamp01(0.3f), 0.3f);
    EXPECT_EQ(clamp01(7.0f), 1.0f);
}

TEST(MathLerp, InverseLerpIsClampedAndSafeForEqualEnds) {
    EXPECT_NEAR(inverseLerp(10, 20, 15), 0.5f, kEps);
    // Ends may run downwards: (12 - 20) / (10 - 20) = 0.8.
    EXPECT_NEAR(inverseLerp(20, 10, 12), 0.8f, kEps);
    EXPECT_EQ(inverseLerp(10, 20, 30), 1.0f);
    EXPECT_EQ(inverseLerp(10, 20, 0), 0.0f);
    EXPECT_EQ(inverseLerp(5, 5, 5), 0.0f) << "equal ends must not divide by zero";
}

TEST(MathMoveTowards, StepsByAtMostMaxDeltaAndStopsOnTarget) {
    EXPECT_FLOAT_EQ(moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(moveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_FLOAT_EQ(moveTowards(9.0f, 10.0f, 3.0f), 10.0f) << "must not step past the target";
    EXPECT_FLOAT_EQ(moveTowards(10.0f, 10.0f, 3.0f), 10.0f);

    glm::vec3 from(1, 2, 3), to(4, 6, 3);  // 5 m apart
    // The offset is (3, 4, 0), so a step of 2 along it leaves 3 of the 5 m.
    glm::vec3 p = moveTowards(from, to, 2.0f);
    EXPECT_NEAR(glm::length(p - from), 2.0f, kEps);
    EXPECT_NEAR(glm::length(to - p), 3.0f, kEps) << "moves on the straight line";
    // Exact equality is meant: once the step covers the distance, the target itself comes back and
    // not a rounded sum.
    EXPECT_EQ(moveTowards(from, to, 5.5f), to);
    EXPECT_EQ(moveTowards(to, to, 1.0f), to) << "zero distance must not produce NaN";
}

TEST(MathAngles, AngleBetweenIsUnsignedDegrees) {
    struct Case {
        glm::vec3 a, b;
        float expected;
    };
    // Lengths do not matter, as the row with (0, 0, 5) and (3, 0, 3) shows. A zero vector has no
    // direction, and the agreed answer for it is 0.
    for (const Case& c : std::vector<Case>{{{0, 0, 1}, {0, 0, 1}, 0},
                                           {{0, 0, 1}, {1, 0, 0}, 90},
                                           {{0, 0, 1}, {-1, 0, 0}, 90},
                                           {{0, 0, 1}, {0, 0, -1}, 180},
                                           {{0, 0, 5}, {3, 0, 3}, 45},
                                           {{0, 0, 0}, {1, 0, 0}, 0},
                                           {{1, 2, 3}, {0, 0, 0}, 0}}) {
        EXPECT_NEAR(angleBetween(c.a, c.b), c.expected, 1e-3f)
            << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") vs (" << c.b.x << "," << c.b.y << ","
            << c.b.z << ")";
    }
    // A tiny angle must not vanish in acos's flat spot near 1.
    EXPECT_NEAR(angleBetween({0, 0, 1}, {std::sin(glm::radians(0.01f)), 0, std::cos(glm::radians(0.01f))}),
                0.01f, 1e-3f);
}

TEST(MathAngles, SignedAngleIsPositiveToTheRight) {
    const glm::vec3 forward(0, 0, 1);
    EXPECT_NEAR(signedAngle(forward, {1, 0, 0}, kWorldUp), 90.0f, 1e-3f) << "+X is on the right of +Z";
    EXPECT_NEAR(signedAngle(forward, {-1, 0, 0}, kWorldUp), -90.0f, 1e-3f);
    EXPECT_NEAR(signedAngle(forward, directionFromYaw(30.0f), kWorldUp), 30.0f, 1e-3f)
        << "a positive yaw turns right, so its direction has a positive signed angle";
    EXPECT_NEAR(signedAngle(forward, directionFromYaw(-135.0f), kWorldUp), -135.0f, 1e-3f);
    // For exactly opposite directions either sign is a correct answer, so just the size is
    // checked.
    EXPECT_NEAR(std::fabs(signedAngle(forward, {0, 0, -1}, kWorldUp)), 180.0f, 1e-3f);
    // The axis decides the sign: seen from below, right becomes left.
    EXPECT_NEAR(signedAngle(forward, {1, 0, 0}, -kWorldUp), -90.0f, 1e-3f);
}

TEST(MathAngles, DeltaAngleIsShortestSignedTurn) {
    struct Case {
        float current, target, expected;
    };
    // The plain difference is brought into (-180, 180]: 350 to 10 is -340, which becomes 20, and 0
    // to 181 becomes -179. A half turn reads +180 whichever way it is asked, as 0 to 180 and 180
    // to 0 show.
    for (const Case& c : std::vector<Case>{{0, 90, 90},
                                           {0, 270, -90},
                                           {350, 10, 20},
                                           {10, 350, -20},
                                           {0, 180, 180},
                                           {180, 0, 180},
                                           {0, -180, 180},
                                           {0, 181, -179},
                                           {0, 540, 180},
                                           {720, 0, 0},
                                           {-90, 90, 180},
                                           {45, 45, 0}}) {
        float d = deltaAngle(c.current, c.target);
        EXPECT_NEAR(d, c.expected, 1e-3f) << c.current << " -> " << c.target;
        // Checked without a tolerance, because -180 and 180 are the same turn and callers may rely
        // on seeing just one of them.
        EXPECT_GT(d, -180.0f) << c.current << " -> " << c.target << ": -180 is outside (-180, 180]";
        EXPECT_LE(d, 180.0f);
    }
}

TEST(MathAngles, RepeatWrapsIntoHalfOpenRange) {
    EXPECT_NEAR(repeat(370.0f, 360.0f), 10.0f, 1e-3f);
    // The result takes the sign of the range and not of the input, unlike std::fmod, which would
    // give -10 here.
    EXPECT_NEAR(repeat(-10.0f, 360.0f), 350.0f, 1e-3f);
    EXPECT_EQ(repeat(360.0f, 360.0f), 0.0f);
    EXPECT_NEAR(repeat(7.5f, 2.0f), 1.5f, kEps);
    // Floats just below 360 are about 0.00003 apart, so this sum cannot be stored and would land
    // on the excluded upper end.
    float nearZero = repeat(-1e-6f, 360.0f);  // 360 - 1e-6 rounds to 360 in float
    EXPECT_GE(nearZero, 0.0f);
    EXPECT_LT(nearZero, 360.0f);
}

// The sine of the yaw goes to x and the cosine to z, so 0 is +Z and 90 is +X.
TEST(MathAngles, DirectionFromYaw) {
    expectVec(directionFromYaw(0.0f), {0, 0, 1});
    expectVec(directionFromYaw(90.0f), {1, 0, 0});
    expectVec(directionFromYaw(180.0f), {0, 0, -1});
    expectVec(directionFromYaw(-90.0f), {-1, 0, 0});
}

// --- smooth damp ---

TEST(MathSmoothDamp, ApproachesWithoutOvershootAndSettles) {
    float x = 0.0f, v = 0.0f, previous = 0.0f;
    for (int i = 0; i < 120; ++i) {  // 2 s at 60 fps with a 0.3 s smoothing time
        // `v` is both input and output. The same variable must be passed in each frame, or the
        // motion would restart from rest.
        x = smoothDamp(x, 10.0f, v, 0.3f, INFINITY, 1.0f / 60.0f);
        ASSERT_LE(x, 10.0f) << "frame " << i;
        ASSERT_GE(x, previous) << "frame " << i << ": the approach is monotonic";
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 0.01f);
    EXPECT_NEAR(v, 0.0f, 0.1f);
    // About smoothTime in, a critically damped spring is clearly on its way but not there.
    float y = 0.0f, w = 0.0f;
    // 18 frames of 1/60 s make 0.3 s, exactly one smoothing time.
    for (int i = 0; i < 18; ++i) y = smoothDamp(y, 10.0f, w, 0.3f, INFINITY, 1.0f / 60.0f);
    EXPECT_GT(y, 4.0f);
    EXPECT_LT(y, 8.0f);
}

TEST(MathSmoothDamp, LargeStepLandsOnTargetInsteadOfPassingIt) {
    float v = 0.0f;
    // A step of 1 s is a hundred smoothing times, as after a long stall. The second call checks
    // that the value then rests on the target.
    float x = smoothDamp(0.0f, 1.0f, v, 0.01f, INFINITY, 1.0f);
    EXPECT_LE(x, 1.0f);
    x = smoothDamp(x, 1.0f, v, 0.01f, INFINITY, 1.0f);
    EXPECT_FLOAT_EQ(x, 1.0f);
    // Carried velocity pointing past the target must not push the value past it either.
    float w = 50.0f;
    // At 50 units per second this step alone could carry the value 5 units, with a gap of just
    // 0.1. The value must stop on the target and lose its velocity, or the next step would push it
    // past.
    float y = smoothDamp(9.9f, 10.0f, w, 0.2f, INFINITY, 0.1f);
    EXPECT_EQ(y, 10.0f);
    EXPECT_EQ(w, 0.0f);
}

TEST(MathSmoothDamp, MaxSpeedCapsTheSpeed) {
    const float dt = 1.0f / 60.0f;
    float x = 0.0f, v = 0.0f, fastest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        float before = x;
        x = smoothDamp(x, 1000.0f, v, 0.3f, 5.0f, dt);
        fastest = std::max(fastest, (x - before) / dt);
    }
    // The extra 1% allows for rounding when the speed is computed back from two positions.
    EXPECT_LE(fastest, 5.0f * 1.01f);
    // At the cap, 600 frames cover 50 m at most; the missing 5 m leave room for getting up to
    // speed.
    EXPECT_GT(x, 45.0f) << "ten seconds at close to 5 m/s";

    glm::vec3 p(0.0f), pv(0.0f);
    float fastest3 = 0.0f;
    for (int i = 0; i < 600; ++i) {
        glm::vec3 before = p;
        // The target lies 500 m away in the direction (0.6, 0, 0.8). A cap per axis would allow 5
        // m/s on both x and z, about 7.07 m/s together, and would also bend the path.
        p = smoothDamp(p, glm::vec3(300, 0, 400), pv, 0.3f, 5.0f, dt);
        fastest3 = std::max(fastest3, glm::length(p - before) / dt);
    }
    EXPECT_LE(fastest3, 5.0f * 1.01f) << "the cap applies to the vector's length, not per axis";
    EXPECT_GT(glm::length(p), 45.0f);
    EXPECT_NEAR(glm::dot(glm::normalize(p), glm::vec3(0.6f, 0.0f, 0.8f)), 1.0f, 1e-4f) << "straight line";
}

TEST(MathSmoothDamp, DegenerateTimesStayFinite) {
    float v = 0.0f;
    float x = smoothDamp(0.0f, 5.0f, v, 0.0f, INFINITY, 1.0f / 60.0f);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(v));
    EXPECT_NEAR(x, 5.0f, 1e-3f) << "a zero smoothing time means arriving at once";
    float w = 2.0f;
    // Nothing may be divided by this zero dt. Both the value and the carried velocity have to come
    // back unchanged, so a paused frame does not disturb the motion.
    EXPECT_EQ(smoothDamp(1.0f, 5.0f, w, 0.3f, INFINITY, 0.0f), 1.0f) << "a zero dt changes nothing";
    EXPECT_EQ(w, 2.0f);
    glm::vec3 pv(0.0f);
    glm::vec3 p = smoothDamp(glm::vec3(0.0f), glm::vec3(1, 2, 3), pv, 0.3f, INFINITY, 0.0f);
    EXPECT_EQ(p, glm::vec3(0.0f));
}

TEST(MathSmoothDamp, VectorFormConvergesWithoutOvershoot) {
    const glm::vec3 target(3, -1, 2);
    glm::vec3 p(0.0f), v(0.0f);
    for (int i = 0; i < 180; ++i) {
        p = smoothDamp(p, target, v, 0.25f, INFINITY, 1.0f / 60.0f);
        // The path starts at the origin and runs along `target`, so this dot product is -14 at the
        // start, 0 on arrival and positive once past it.
        ASSERT_LE(glm::dot(p - target, target), 1e-5f) << "frame " << i << ": past the target";
    }
    expectVec(p, target, 1e-3f);
}

TEST(MathSmoothDamp, AngleFormTakesTheShortWayRound) {
    float a = 350.0f, v = 0.0f;
    for (int i = 0; i < 120; ++i) {
        a = smoothDampAngle(a, 10.0f, v, 0.2f, INFINITY, 1.0f / 60.0f);
        // The angle is not wrapped on the way: it climbs from 350 towards 370, which is the same
        // heading as 10. The long way would make it fall below 350.
        ASSERT_GE(a, 350.0f) << "frame " << i << ": turned the long way through 180";
    }
    // The value ends near 370, so it is compared as a turn and not as a number.
    EXPECT_NEAR(deltaAngle(a, 10.0f), 0.0f, 0.01f);
}

// --- rotations ---

TEST(MathRotation, EulerAxesAndSigns) {
    struct Case {
        glm::vec3 euler, input, expected;
        const char* why;
    };
    // The rows with two angles fix the order roll, pitch, yaw. With (90, 90, 0), pitching first
    // sends forward to (0, -1, 0), which the yaw leaves alone; yawing first would end at (1, 0,
    // 0).
    for (const Case& c : std::vector<Case>{
             {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}, "positive yaw turns forward to the right"},
             {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}, "negative yaw turns left"},
             {{30, 0, 0}, {0, 0, 1}, {0, -0.5f, 0.8660254f}, "positive pitch looks down"},
             {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}, "roll turns about +Z"},
             {{0, 0, 90}, {0, 0, 1}, {0, 0, 1}, "roll keeps forward"},
             {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}, "pitch before yaw"},
             {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}, "roll before yaw"},
             {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}, "roll before pitch"},
         }) {
        // The helper's messages name just the axis, so the trace adds which row failed.
        SCOPED_TRACE(c.why);
        expectVec(eulerToQuat(c.euler) * c.input, c.expected);
    }
}

TEST(MathRotation, YawMatchesDirectionFromYaw) {
    for (float yaw : {0.0f, 30.0f, 90.0f, 135.0f, 200.0f, -45.0f}) {
        expectVec(eulerToQuat({0, yaw, 0}) * kWorldForward, directionFromYaw(yaw));
    }
}

TEST(MathRotation, QuatToEulerGivesBackTheAngles) {
    struct Case {
        glm::vec3 in, out;
    };
    // Angles read back in [0, 360): -45 returns as 315 and 725 as 5. The pitches here stay within
    // 90 degrees of level, so the same triple comes back apart from whole turns.
    for (const Case& c : std::vector<Case>{{{0, 0, 0}, {0, 0, 0}},
                                           {{10, 20, 30}, {10, 20, 30}},
                                           {{-30, 200, -45}, {330, 200, 315}},
                                           {{45, 359, 1}, {45, 359, 1}},
                                           {{80, -170, 170}, {80, 190, 170}},
                                           {{-85, 725, 0}, {275, 5, 0}},
                                           {{0, 360, 0}, {0, 0, 0}}}) {
        glm::vec3 e = quatToEuler(eulerToQuat(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compared as a turn, so that 359.999 counts as close to 0.
            EXPECT_NEAR(deltaAngle(e[i], c.out[i]), 0.0f, 0.01f)
                << "component " << i << " of (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ") read "
                << e[i];
        }
    }
}

TEST(MathRotation, QuatToEulerRoundTripsEveryRotation) {
    // The read-back angles may differ from the ones put in (pitch past 90, gimbal lock), the rotation may
    // not.
    std::vector<float> pitches;
    for (float x = -180.0f; x <= 180.0f; x += 15.0f) pitches.push_back(x);
    // Packs extra pitches around straight up and straight down, where yaw and roll start to turn
    // about the same axis and the read-back is most sensitive to rounding.
    for (float x : {89.0f, 89.5f, 89.9f, 89.99f, 90.0f, 90.01f, -89.5f, -89.99f, -90.0f, 270.0f}) {
        pitches.push_back(x);
    }
    for (float x : pitches) {
        for (float y = -180.0f; y < 180.0f; y += 40.0f) {
            for (float z = -170.0f; z < 180.0f; z += 50.0f) {
                glm::quat q = eulerToQuat({x, y, z});
                // A pitch of 120 cannot be told from a pitch of 60 with yaw and roll both turned
                // by 180, so the triples are not compared, just the rotations built from them.
                glm::vec3 e = quatToEuler(q);
                for (int i = 0; i < 3; ++i) {
                    // Written as one condition so that NaN fails it too.
                    ASSERT_TRUE(e[i] >= 0.0f && e[i] < 360.0f) << x << "," << y << "," << z << " -> " << e[i];
                }
                float diff = rotationDifference(q, eulerToQuat(e));
                ASSERT_LT(diff, 0.01f) << "(" << x << ", " << y << ", " << z << ") read back as (" << e.x
                                       << ", " << e.y << ", " << e.z << ")";
            }
        }
    }
}

TEST(MathRotation, StraightUpOrDownPutsRollIntoYaw) {
    // Looking straight down, roll turns about the same vertical axis as yaw but the opposite way,
    // so just their difference counts: 30 - 40 = -10, which reads as yaw 350 with roll exactly 0.
    glm::vec3 e = quatToEuler(eulerToQuat({90, 30, 40}));
    EXPECT_NEAR(deltaAngle(e.x, 90.0f), 0.0f, 0.01f);
    EXPECT_EQ(e.z, 0.0f);
    EXPECT_LT(rotationDifference(eulerToQuat(e), eulerToQuat({90, 30, 40})), 0.01f);
}

TEST(MathRotation, LookRotationPointsForwardWithUpKept) {
    // Several of these directions are not of unit length, so the function has to normalise its
    // input. None is vertical; that case has its own test below.
    for (glm::vec3 f : {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(-2, 0, -2), glm::vec3(1, 1, 1),
                        glm::vec3(0.3f, -0.9f, 0.1f), glm::vec3(0, 0, -3)}) {
        glm::quat q = lookRotation(f);
        expectVec(q * kWorldForward, glm::normalize(f));
        glm::vec3 right = q * kWorldRight;
        EXPECT_NEAR(right.y, 0.0f, 1e-4f) << "no roll: right stays horizontal";
        EXPECT_GT((q * kWorldUp).y, 0.0f) << "up stays up";
    }
    glm::vec3 e = quatToEuler(lookRotation(directionFromYaw(30.0f)));
    EXPECT_NEAR(e.x, 0.0f, 0.01f);
    EXPECT_NEAR(e.y, 30.0f, 0.01f);
    EXPECT_NEAR(e.z, 0.0f, 0.01f);
}

TEST(MathRotation, LookRotationDegenerateInputsGiveNoNaN) {
    // glm's constructor takes w first, so (1, 0, 0, 0) is the identity rotation.
    EXPECT_LT(rotationDifference(lookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)), 1e-3f) << "zero forward";
    // Forward is parallel to the world's up here, so the two give no sideways axis and the
    // function has to choose one. Choosing +X yields a pitch with no yaw or roll.
    EXPECT_LT(rotationDifference(lookRotation({0, -1, 0}), eulerToQuat({90, 0, 0})), 0.01f)
        << "straight down is a pure pitch";
    EXPECT_LT(rotationDifference(lookRotation({0, 5, 0}), eulerToQuat({-90, 0, 0})), 0.01f)
        << "straight up is a pure pitch";
    glm::quat q = lookRotation({1, 0, 0}, {2, 0, 0});  // up parallel to forward
    // The roll is left open for these inputs; what must hold is that forward is still met and all
    // parts are finite.
    expectVec(q * kWorldForward, {1, 0, 0});
    glm::quat z = lookRotation({0, 0, 1}, {0, 0, 0});  // no usable up at all
    expectVec(z * kWorldForward, {0, 0, 1});
    for (const glm::quat& r : {q, z}) {
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w));
    }
}

TEST(MathRotation, LookRotationHonoursAGivenUp) {
    // This up is already at right angles to forward, so it can be met exactly and not just
    // approached.
    glm::quat q = lookRotation({0, 0, 1}, {1, 1, 0});  // up tilted to the right: a roll
    expectVec(q * kWorldForward, {0, 0, 1});
    expectVec(q * kWorldUp, glm::normalize(glm::vec3(1, 1, 0)));
}

}  // namespace
}  // namespace ob
