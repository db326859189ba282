/*
 * Blends keyed offsets by weight and lays the result over the pose other code gives the transform.
 * Calls by name look up a play state and change only its target weight, fade rate and flags.
 * advance does the rest at each step: it starts a queued copy if nothing plays, moves times and
 * weights, sums the sampled offsets and writes the transform. It remembers what it wrote, which is
 * how it tells its own pose from a new one set elsewhere.
 */
#include "engine/anim/weapon_animation.h"

#include <algorithm>

#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/reflect/registry.h"

namespace ob {

WeaponAnimation::WeaponAnimation(const WeaponAnimation& other)
    : Component(other),
      clips(other.clips),
      defaultClip(other.defaultClip),
      playAutomatically(other.playAutomatically) {}

WeaponAnimation::~WeaponAnimation() { AnimationSystem::untrack(*this); }

void WeaponAnimation::onEnable() { AnimationSystem::track(*this); }
void WeaponAnimation::onDisable() { AnimationSystem::untrack(*this); }
void WeaponAnimation::onStart() {
    if (playAutomatically && !defaultClip.empty()) play(defaultClip);
}

// Rebuilds the states when `clips` points at another set than last time, which drops whatever is
// playing or queued and resets speeds to 1. The states keep raw pointers into set->clips, so that
// vector must not grow or be reassigned while bound.
bool WeaponAnimation::ensureBound() const {
    WeaponClipSet* set = clips.get();
    if (set != bound_.get()) {
        bound_ = set;
        states_.clear();
        if (set)
            for (const WeaponClip& c : set->clips) states_.push_back(PlayState{&c});
    }
    return set != nullptr;
}

// The whole text is the key, so one missing clip can warn once for each calling method.
void WeaponAnimation::warnOnce(const std::string& text) const {
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    log::warning(text);
}

int WeaponAnimation::baseIndex(std::string_view name) const {
    if (!ensureBound()) return -1;
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (!states_[i].copy && states_[i].clip->name == name) return int(i);
    return -1;
}

WeaponAnimation::PlayState* WeaponAnimation::base(std::string_view name, const char* what) {
    int i = baseIndex(name);
    if (i >= 0) return &states_[std::size_t(i)];
    // baseIndex has just run ensureBound, so an empty bound_ means there is no set at all, not a
    // set lacking this name.
    if (!bound_)
        warnOnce("WeaponAnimation on \"" + gameObject().name() + "\" has no clips");
    else
        warnOnce(std::string(what) + ": no clip \"" + std::string(name) + "\" on \"" + gameObject().name() +
                 "\"");
    return nullptr;
}

// Without rewind, a clip still playing keeps its time and weight and only heads back to full
// weight, so repeating a crossFade midway causes no jump.
void WeaponAnimation::start(PlayState& s, float fadeLength, bool rewind) {
    if (!s.enabled || rewind) {
        s.time = 0.0f;
        if (!s.enabled) s.weight = fadeLength > 0.0f ? 0.0f : 1.0f;
    }
    s.enabled = true;
    s.waiting = false;
    s.target = 1.0f;
    // The rate is for a full change from 0 to 1, whatever the current weight: a 0.3 second fade
    // gives about 3.33 per second, so a state at weight 0.5 arrives after 0.15 seconds.
    s.fadeRate = fadeLength > 0.0f ? 1.0f / fadeLength : 0.0f;
    if (fadeLength <= 0.0f) s.weight = 1.0f;
}

void WeaponAnimation::fadeOthers(const PlayState* keep, float fadeLength) {
    for (PlayState& o : states_) {
        if (&o == keep || !o.enabled) continue;
        o.target = 0.0f;
        o.fadeRate = fadeLength > 0.0f ? 1.0f / fadeLength : 0.0f;
        if (fadeLength <= 0.0f) {
            o.enabled = false;
            o.weight = 0.0f;
        }
    }
}

bool WeaponAnimation::play(std::string_view name) {
    PlayState* s = base(name, "Play");
    if (!s) return false;
    // Removes waiting and playing copies alike, so nothing queued earlier can start after this
    // call.
    std::erase_if(states_, [&](const PlayState& o) { return o.copy; });
    s = &states_[std::size_t(baseIndex(name))];  // copies sit after the clips' own states
    fadeOthers(s, 0.0f);
    start(*s, 0.0f, false);
    return true;
}

bool WeaponAnimation::crossFade(std::string_view name, float fadeLength) {
    PlayState* s = base(name, "CrossFade");
    if (!s) return false;
    // Copies already playing stay, so that fadeOthers can fade them out.
    std::erase_if(states_, [](const PlayState& o) { return o.waiting; });
    s = &states_[std::size_t(baseIndex(name))];
    fadeOthers(s, fadeLength);
    start(*s, fadeLength, false);
    return true;
}

bool WeaponAnimation::crossFadeQueued(std::string_view name, float fadeLength, QueueMode mode) {
    PlayState* s = base(name, "CrossFadeQueued");
    if (!s) return false;
    // Built as a local and pushed afterwards, because push_back may reallocate states_ and leave s
    // dangling.
    PlayState copy;
    copy.clip = s->clip;
    copy.speed = s->speed;
    copy.copy = true;
    copy.queuedFade = fadeLength;
    // A waiting copy stays disabled, so fades skip it and it does not count as playing until
    // advance starts it.
    copy.waiting = mode == QueueMode::CompleteOthers;
    states_.push_back(copy);
    if (mode == QueueMode::PlayNow) {
        PlayState& c = states_.back();
        fadeOthers(&c, fadeLength);
        start(c, fadeLength, true);
    }
    return true;
}

bool WeaponAnimation::isPlaying(std::string_view name) const {
    if (!ensureBound()) return false;
    for (const PlayState& s : states_)
        if (s.enabled && s.clip->name == name) return true;
    return false;
}

bool WeaponAnimation::isPlaying() const {
    if (!ensureBound()) return false;
    return std::any_of(states_.begin(), states_.end(), [](const PlayState& s) { return s.enabled; });
}

// Keeps each clip's speed. The transform is not touched here; the next advance finds no weight and
// restores the base pose.
void WeaponAnimation::stop() {
    if (!ensureBound()) return;
    std::erase_if(states_, [](const PlayState& o) { return o.copy; });
    for (PlayState& s : states_) s = PlayState{s.clip, 0.0f, s.speed};
}

void WeaponAnimation::stop(std::string_view name) {
    if (!ensureBound()) return;
    std::erase_if(states_, [&](const PlayState& o) { return o.copy && o.clip->name == name; });
    for (PlayState& s : states_)
        if (s.clip->name == name) s = PlayState{s.clip, 0.0f, s.speed};
}

float WeaponAnimation::length(std::string_view name) const {
    int i = baseIndex(name);
    return i >= 0 ? states_[std::size_t(i)].clip->length : 0.0f;
}

// Changes only the clip's own state; copies already queued or playing keep the speed they were
// given.
void WeaponAnimation::setSpeed(std::string_view name, float speed) {
    if (PlayState* s = base(name, "setSpeed")) s->speed = speed;
}

float WeaponAnimation::speed(std::string_view name) const {
    int i = baseIndex(name);
    return i >= 0 ? states_[std::size_t(i)].speed : 1.0f;
}

float WeaponAnimation::time(std::string_view name) const {
    if (!ensureBound()) return 0.0f;
    // Copies are appended, so searching from the back meets the latest one first and the clip's
    // own state last.
    for (auto it = states_.rbegin(); it != states_.rend(); ++it)
        if (it->enabled && it->clip->name == name) return it->time;
    return 0.0f;
}

void WeaponAnimation::advance(float dt) {
    if (!ensureBound()) return;
    // A CompleteOthers copy starts once nothing else plays.
    if (!isPlaying()) {
        // One copy starts per step, the oldest first. Loop and ClampForever clips do not end by
        // themselves, so copies wait behind them until they are stopped or faded out.
        for (PlayState& s : states_) {
            if (!s.waiting) continue;
            start(s, s.queuedFade, true);
            break;
        }
    }

    glm::vec3 pos(0.0f);
    glm::vec4 rot(0.0f);
    float total = 0.0f;
    for (PlayState& s : states_) {
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        s.weight = s.fadeRate > 0.0f ? moveTowards(s.weight, s.target, s.fadeRate * dt) : s.target;
        bool ended = s.clip->wrap == WrapMode::Once && s.time >= s.clip->length;
        // In a 1 second clip, a time of 2.5 samples at 0.5 when looping and at 1 otherwise.
        float t = s.clip->wrap == WrapMode::Loop ? repeat(s.time, s.clip->length)
                                                 : std::min(s.time, s.clip->length);
        if (s.weight > 0.0f) {
            glm::vec3 p;
            glm::quat q;
            s.clip->sample(t, p, q);
            glm::vec4 v(q.x, q.y, q.z, q.w);
            // q and -q are the same rotation, but opposite signs would cancel in the sum. Flipping
            // to w >= 0 puts each one on the side of the identity, which is mixed in below.
            if (v.w < 0.0f) v = -v;
            pos += p * s.weight;
            rot += v * s.weight;
            total += s.weight;
        }
        // Stopped clips give their last pose this frame, then drop out.
        if (ended || (s.target <= 0.0f && s.weight <= 0.0f)) {
            s.enabled = false;
            s.weight = 0.0f;
            s.time = 0.0f;
        }
    }
    std::erase_if(states_, [](const PlayState& o) { return o.copy && !o.enabled && !o.waiting; });

    Transform& tr = transform();
    // Someone else moved the weapon since our last write: that is the new base pose.
    if (!wrote_ || tr.localPosition() != writtenPosition_ || tr.localRotation() != writtenRotation_) {
        basePosition_ = tr.localPosition();
        baseRotation_ = tr.localRotation();
    }
    if (total <= 0.0f) {
        // Restores the base pose once, then leaves the transform alone while nothing plays.
        if (wrote_) {
            tr.setLocalPosition(basePosition_);
            tr.setLocalRotation(baseRotation_);
            wrote_ = false;
        }
        return;
    }
    // Weights below 1 in total leave the rest to the base pose.
    float norm = std::max(total, 1.0f);
    // Weights of 1 and 0.5 total 1.5, so the clips count two thirds and one third and the base
    // gets nothing. A single clip at 0.4 is divided by 1, and the identity rotation takes the
    // other 0.6.
    pos /= norm;
    rot = rot / norm + glm::vec4(0, 0, 0, 1) * (1.0f - std::min(total, 1.0f));
    glm::quat offset = glm::normalize(glm::quat(rot.w, rot.x, rot.y, rot.z));
    tr.setLocalPosition(basePosition_ + pos);
    tr.setLocalRotation(baseRotation_ * offset);
    // Read back instead of reusing the computed values, because the next step compares exactly
    // against what the transform reports.
    writtenPosition_ = tr.localPosition();
    writtenRotation_ = tr.localRotation();
    wrote_ = true;
}

void WeaponAnimation::registerType() {
    registerEnum<WrapMode>(
        {{"Once", WrapMode::Once}, {"Loop", WrapMode::Loop}, {"ClampForever", WrapMode::ClampForever}});
    registerEnum<QueueMode>({{"CompleteOthers", QueueMode::CompleteOthers}, {"PlayNow", QueueMode::PlayNow}});
    registerAsset<WeaponClipSet>("WeaponClipSet");
    registerAssetKind("WeaponClipSet", readWeaponClipSetAsset);
    auto t = registerComponent<WeaponAnimation>("WeaponAnimation");
    t.field("clips", &WeaponAnimation::clips)
        .field("defaultClip", &WeaponAnimation::defaultClip)
        .field("playAutomatically", &WeaponAnimation::playAutomatically);
    t.operation("Play", static_cast<bool (WeaponAnimation::*)(std::string_view)>(&WeaponAnimation::play));
    // stop is overloaded; the cast picks the version that stops every clip.
    t.operation("Stop", static_cast<void (WeaponAnimation::*)()>(&WeaponAnimation::stop));
}

}  // namespace ob
