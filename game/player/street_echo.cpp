#include "game/player/street_echo.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/reflect/registry.h"

namespace {

constexpr float kSpeedOfSound = 343.0f;  // metres per second
constexpr int kRays = 8;
constexpr float kRemeasureDistance = 1.0f;  // metres the shooter may move before the walls are cast again

}  // namespace

StreetEcho::Shape StreetEcho::measure(const glm::vec3& from) const {
    Shape shape;
    const float range = std::max(reach, 0.01f);
    float distance[kRays];
    glm::vec3 direction[kRays];
    int hits = 0;
    for (int i = 0; i < kRays; ++i) {
        const float a = float(i) * (6.2831853f / float(kRays));
        direction[i] = {std::sin(a), 0.0f, std::cos(a)};
        ob::RaycastHit hit;
        distance[i] = ob::Physics::raycast(from, direction[i], hit, range, ob::LayerMask(uint32_t(wallMask)),
                                           ob::QueryTriggers::Ignore)
                          ? hit.distance
                          : -1.0f;
        hits += distance[i] >= 0.0f;
    }
    shape.enclosure = float(hits) / float(kRays);
    const auto tapFrom = [&](int i) {
        const float d = std::max(distance[i], 0.01f);
        return Tap{direction[i], 2.0f * d / kSpeedOfSound,
                   std::clamp(gain, 0.0f, 1.0f) * shape.enclosure * std::min(1.0f, nearWall / d)};
    };
    int nearest = -1;
    for (int i = 0; i < kRays; ++i)
        if (distance[i] >= 0.0f && (nearest < 0 || distance[i] < distance[nearest])) nearest = i;
    if (nearest < 0) return shape;
    shape.taps[shape.count++] = tapFrom(nearest);
    // The far side: the nearest wall more than a right angle away from the first.
    int far = -1;
    for (int i = 0; i < kRays; ++i) {
        const int apart = std::min((i - nearest + kRays) % kRays, (nearest - i + kRays) % kRays);
        if (apart > kRays / 4 && distance[i] >= 0.0f && (far < 0 || distance[i] < distance[far])) far = i;
    }
    if (far >= 0) shape.taps[shape.count++] = tapFrom(far);
    return shape;
}

void StreetEcho::onShot(const glm::vec3& from) {
    if (!tailClip) return;
    if (!measured_ || glm::distance(from, lastFrom_) > kRemeasureDistance) {
        last_ = measure(from);
        lastFrom_ = from;
        measured_ = true;
    }
    for (int i = 0; i < last_.count; ++i) {
        const Tap& tap = last_.taps[i];
        if (!(tap.gain > 0.0f)) continue;
        // A full queue (a fast gun in a deep street) lets the oldest answer go.
        if (queued_ == kQueue) {
            std::copy(queue_ + 1, queue_ + kQueue, queue_);
            --queued_;
        }
        // A metre off toward the wall: heard from its side, with no distance fall-off of its own.
        queue_[queued_++] = {from + tap.direction, tap.delay, tap.gain};
    }
}

void StreetEcho::tick(float realSeconds) {
    int kept = 0;
    for (int i = 0; i < queued_; ++i) {
        Queued q = queue_[i];
        q.wait -= realSeconds;
        if (q.wait <= 0.0f)
            ob::AudioSource::playClipAtPoint(tailClip.get(), q.at, q.gain);
        else
            queue_[kept++] = q;
    }
    queued_ = kept;
}

void StreetEcho::registerType() {
    ob::registerRecord<StreetEcho>("StreetEcho")
        .field("tailClip", &StreetEcho::tailClip)
        .field("reach", &StreetEcho::reach)
        .field("gain", &StreetEcho::gain)
        .field("nearWall", &StreetEcho::nearWall)
        .field("wallMask", &StreetEcho::wallMask);
}
