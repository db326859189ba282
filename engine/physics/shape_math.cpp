/*
 * Narrow tests on boxes and round primitives, where a sphere is handled as a capsule whose inner
 * segment has shrunk to a point. The public functions pick a case by kind, then move the query
 * into the box's or primitive's own frame, or take the round primitive's segment into the world.
 * What remains is a distance from a point or segment, compared in squared form with the squared
 * radius so that no root is needed. Kinds that are neither box nor round get a neutral answer. No
 * state is kept between calls, and poses must hold unit quaternions because the conjugate serves
 * as the inverse.
 */
#include "engine/physics/shape_math.h"

#include <algorithm>
#include <cmath>

namespace ob::phys {

namespace {

// Compared with squared lengths, so a segment shorter than about 1e-6 counts as a point.
constexpr float kEps = 1e-12f;
constexpr float kPi = 3.14159265358979f;

glm::vec3 clampToBox(const glm::vec3& p, const glm::vec3& h) { return glm::clamp(p, -h, h); }

float dist2(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = a - b;
    return glm::dot(d, d);
}

// World end points of a round primitive's inner segment.
void segmentOf(const Prim& prim, const Pose& pose, glm::vec3& a, glm::vec3& b) {
    glm::vec3 axis = pose.q * glm::vec3(0.0f, prim.halfSegment, 0.0f);
    a = pose.p - axis;
    b = pose.p + axis;
}

glm::vec3 closestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A sphere's segment has no length, and dividing by it below would give NaN.
    if (len2 <= kEps) return a;
    // Projects p onto the line and holds it to the ends: for a segment from x = 0 to x = 4, a
    // point at x = 6 gives 24 / 16 = 1.5, clamped to 1.
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Squared distance between segments p1q1 and p2q2 (closest points of both).
float segmentSegment2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
    glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    // Both are points, as for two spheres. The branches after this handle one point at a time, so
    // no division by a near-zero a or e takes place.
    if (a <= kEps && e <= kEps) return glm::dot(r, r);
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments have no single closest pair, so s starts at 0 and the steps below
            // correct it. Take x from 0 to 1 against x from 3 to 4, one unit higher: t comes out
            // as -3, is held to 0, s becomes 1, and the result is 4 + 1 = 5.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is held to an end, the old s no longer matches it, so s is solved again for
            // that fixed end point.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return dist2(p1 + d1 * s, p2 + d2 * t);
}

// Slab test of the segment a→b against a centred box.
bool segmentCrossesBox(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h) {
    glm::vec3 d = b - a;
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // Running along the slab, the segment is inside it for its whole length or not at all, and
        // the division below would blow up.
        if (std::abs(d[i]) < 1e-9f) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        // Fractions of the segment at which it enters and leaves this slab. With half extent 1, a
        // = -3 and d = 4 they are 0.5 and 1. The box is crossed when the three intervals and [0,
        // 1] share a point.
        float lo = (-h[i] - a[i]) * inv, hi = (h[i] - a[i]) * inv;
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
        if (t0 > t1) return false;
    }
    return true;
}

// Squared distance from the segment a→b (box frame) to a centred box. The distance along the segment is
// convex, so a golden-section search finds its minimum.
float segmentBox2(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h) {
    // A crossing segment is at distance exactly zero, which the search might only approach.
    if (segmentCrossesBox(a, b, h)) return 0.0f;
    auto f = [&](float t) {
        glm::vec3 p = a + (b - a) * t;
        return dist2(p, clampToBox(p, h));
    };
    constexpr float kGold = 0.6180339887f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - kGold * (hi - lo), x2 = lo + kGold * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 32; ++i) {
        if (f1 < f2) {
            // The golden ratio makes one old probe fall where a new one is needed, so each round
            // costs a single evaluation. After 32 rounds the interval is about 2e-7 of the
            // segment.
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGold * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGold * (hi - lo);
            f2 = f(x2);
        }
    }
    // The probes stay inside the interval, so the two ends, where the minimum often lies, are
    // tested on their own.
    return std::min({f1, f2, f(0.0f), f(1.0f)});
}

// Separating-axis test of two oriented boxes.
bool boxBox(const Prim& a, const Pose& pa, const Prim& b, const Pose& pb) {
    glm::mat3 ra = glm::mat3_cast(pa.q), rb = glm::mat3_cast(pb.q);
    glm::mat3 r, absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(ra[i], rb[j]);
            // The small addition matters when edges are nearly parallel: their cross product is
            // then close to zero, and rounding alone could make a meaningless axis look
            // separating.
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;
        }
    glm::vec3 tw = pb.p - pa.p;
    glm::vec3 t{glm::dot(tw, ra[0]), glm::dot(tw, ra[1]), glm::dot(tw, ra[2])};
    const glm::vec3& ea = a.half;
    const glm::vec3& eb = b.half;
    for (int i = 0; i < 3; ++i) {
        float rA = ea[i], rB = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > rA + rB) return false;
    }
    // The centre offset is already in a's frame, so r turns it onto b's axes without another trip
    // through the world.
    for (int j = 0; j < 3; ++j) {
        float rA = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j], rB = eb[j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > rA + rB) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // For the axis ra[i] × rb[j], the two edges that form it are perpendicular to it and
            // add nothing, which leaves two terms a box. Both sides of the test carry the same
            // unnormalised length, so it needs no division.
            float rA = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rB = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float d = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(d) > rA + rB) return false;
        }
    }
    return true;
}

// In the box's frame the test is whether the inner segment comes within the radius of the box.
// Distances survive the move because a pose has no scale.
bool roundBox(const Prim& round, const Pose& pr, const Prim& box, const Pose& pb) {
    glm::vec3 a, b;
    segmentOf(round, pr, a, b);
    a = pb.applyInverse(a);
    b = pb.applyInverse(b);
    return segmentBox2(a, b, box.half) <= round.radius * round.radius;
}

// Works in the primitive's frame with d of unit length. Side and ends compete through best, which
// starts at maxT, so the nearest entry wins; t is written on a hit only.
bool rayHitRound(const Prim& prim, const glm::vec3& o, const glm::vec3& d, float maxT, float& t,
                 glm::vec3& n) {
    const float r = prim.radius, h = prim.halfSegment;
    float best = maxT;
    bool hit = false;
    // Side of the cylinder.
    float A = d.x * d.x + d.z * d.z;
    // Without a segment there is no side, and a ray along Y cannot enter through it.
    if (h > 0.0f && A > kEps) {
        float B = o.x * d.x + o.z * d.z;
        float C = o.x * o.x + o.z * o.z - r * r;
        float disc = B * B - A * C;
        if (disc >= 0.0f) {
            float tc = (-B - std::sqrt(disc)) / A;
            float y = o.y + tc * d.y;
            if (tc >= 0.0f && tc <= best && std::abs(y) <= h) {
                best = tc;
                hit = true;
                glm::vec3 p = o + d * tc;
                n = glm::normalize(glm::vec3(p.x, 0.0f, p.z));
            }
        }
    }
    // End spheres (only the part beyond the segment's ends belongs to them).
    for (float side : {-1.0f, 1.0f}) {
        glm::vec3 c(0.0f, side * h, 0.0f);
        glm::vec3 oc = o - c;
        float b = glm::dot(oc, d), cc = glm::dot(oc, oc) - r * r;
        float disc = b * b - cc;
        if (disc < 0.0f) continue;
        // The nearer root is the entry. For radius 1 at the origin, a ray from z = -3 along +Z has
        // b = -3, cc = 8 and disc = 1, so ts = 2.
        float ts = -b - std::sqrt(disc);
        if (ts < 0.0f || ts > best) continue;
        glm::vec3 p = o + d * ts;
        // The inner half of an end sphere lies within the cylinder and is not surface.
        if (h > 0.0f && side * p.y < h) continue;
        best = ts;
        hit = true;
        n = glm::normalize(p - c);
    }
    if (hit) t = best;
    return hit;
}

bool rayHitBox(const glm::vec3& h, const glm::vec3& o, const glm::vec3& d, float maxT, float& t,
               glm::vec3& n) {
    float tEnter = -1e30f, tExit = maxT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        // The slab entered last is the face the ray comes through, so its axis gives the normal.
        // On an exact tie, at an edge or corner, the lower axis is kept.
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // A negative entry means the box is behind the origin or around it.
    if (axis < 0 || tEnter < 0.0f || tEnter > maxT) return false;
    t = tEnter;
    n = glm::vec3(0.0f);
    n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

}  // namespace

float Prim::volume() const {
    switch (kind) {
        case PrimKind::Box:
            return 8.0f * half.x * half.y * half.z;
        case PrimKind::Sphere:
        case PrimKind::Capsule:
            return kPi * radius * radius * (2.0f * halfSegment) +
                   4.0f / 3.0f * kPi * radius * radius * radius;
        default:
            return 0.0f;
    }
}

void primBounds(const Prim& prim, const Pose& pose, glm::vec3& lo, glm::vec3& hi) {
    // Kinds without an extent here keep zero, so their bounds collapse to the pose's position.
    glm::vec3 ext(0.0f);
    if (prim.kind == PrimKind::Box) {
        glm::mat3 r = glm::mat3_cast(pose.q);
        // Each world extent sums the half extents' shares along that axis: half extents of 1
        // turned 45° about Y reach 0.707 + 0.707 = 1.414 along X.
        for (int i = 0; i < 3; ++i)
            ext[i] = std::abs(r[0][i]) * prim.half.x + std::abs(r[1][i]) * prim.half.y +
                     std::abs(r[2][i]) * prim.half.z;
    } else if (prim.round()) {
        glm::vec3 axis = pose.q * glm::vec3(0.0f, prim.halfSegment, 0.0f);
        ext = glm::abs(axis) + glm::vec3(prim.radius);
    }
    lo = pose.p - ext;
    hi = pose.p + ext;
}

bool pointInside(const Prim& prim, const Pose& pose, const glm::vec3& point) {
    if (prim.kind == PrimKind::Box) {
        glm::vec3 l = glm::abs(pose.applyInverse(point));
        return l.x < prim.half.x && l.y < prim.half.y && l.z < prim.half.z;
    }
    if (!prim.round()) return false;
    glm::vec3 a, b;
    segmentOf(prim, pose, a, b);
    return dist2(point, closestOnSegment(point, a, b)) < prim.radius * prim.radius;
}

bool rayHit(const Prim& prim, const Pose& pose, const glm::vec3& origin, const glm::vec3& dir, float maxT,
            float& t, glm::vec3& normal) {
    if (prim.kind != PrimKind::Box && !prim.round()) return false;
    // Settled first because rayHitRound looks at the side and ends separately and does not check
    // for a start inside the whole capsule.
    if (pointInside(prim, pose, origin)) return false;
    glm::vec3 o = pose.applyInverse(origin), d = pose.rotateInverse(dir);
    glm::vec3 n;
    bool hit = prim.kind == PrimKind::Box ? rayHitBox(prim.half, o, d, maxT, t, n)
                                          : rayHitRound(prim, o, d, maxT, t, n);
    if (hit) normal = pose.q * n;
    return hit;
}

bool touchesSphere(const Prim& prim, const Pose& pose, const glm::vec3& centre, float radius) {
    if (prim.kind == PrimKind::Box) {
        glm::vec3 l = pose.applyInverse(centre);
        return dist2(l, clampToBox(l, prim.half)) <= radius * radius;
    }
    if (!prim.round()) return false;
    glm::vec3 a, b;
    segmentOf(prim, pose, a, b);
    float r = prim.radius + radius;
    return dist2(centre, closestOnSegment(centre, a, b)) <= r * r;
}

bool primsOverlap(const Prim& a, const Pose& pa, const Prim& b, const Pose& pb) {
    const bool boxA = a.kind == PrimKind::Box, boxB = b.kind == PrimKind::Box;
    if ((!boxA && !a.round()) || (!boxB && !b.round())) return false;
    if (boxA && boxB) return boxBox(a, pa, b, pb);
    if (boxA) return roundBox(b, pb, a, pa);
    if (boxB) return roundBox(a, pa, b, pb);
    glm::vec3 a0, a1, b0, b1;
    segmentOf(a, pa, a0, a1);
    segmentOf(b, pb, b0, b1);
    float r = a.radius + b.radius;
    return segmentSegment2(a0, a1, b0, b1) <= r * r;
}

glm::vec3 closestPoint(const Prim& prim, const Pose& pose, const glm::vec3& point) {
    if (prim.kind == PrimKind::Box) return pose.apply(clampToBox(pose.applyInverse(point), prim.half));
    if (!prim.round()) return pose.p;
    glm::vec3 a, b;
    segmentOf(prim, pose, a, b);
    glm::vec3 c = closestOnSegment(point, a, b);
    glm::vec3 d = point - c;
    float len = glm::length(d);
    // Returning early also covers a point lying on the segment itself, where len is 0 and the
    // division would fail.
    return len <= prim.radius ? point : c + d * (prim.radius / len);
}

}  // namespace ob::phys
