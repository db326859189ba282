/*
 * Turns clip files into AnimClip objects and samples them during play: bone rotations and the hips
 * offset go into a PoseAccumulator, and root motion is the difference between two moments of the
 * root track. Loading checks what sampling relies on: a length above 0, at least one key per
 * listed bone, and strictly increasing key times within the length. Bone and hips tracks share one
 * segment search, while the root track has its own, which also counts whole loops. The asset store
 * keeps loaded clips by path, so a second load returns the same object.
 */
#include "engine/anim/anim_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_yaml.h"
#include "engine/core/math.h"
#include "engine/reflect/registry.h"

namespace ob {
namespace {

// Index of the key at or before t and the blend factor toward the next one, wrapping for loops. With
// n keys, a looping clip's last segment runs from key n−1 back to key 0 at `length`.
struct Segment {
    // Equal indices mean that a single key holds and there is nothing to blend.
    std::size_t a = 0, b = 0;
    float f = 0.0f;
};

// times must not be empty, or n - 1 would wrap round to a huge index.
Segment findSegment(const std::vector<float>& times, float t, float length, bool loop) {
    const std::size_t n = times.size();
    if (n == 1) return {0, 0, 0.0f};
    if (t >= times[0] && t <= times[n - 1]) {
        // Finds the first key strictly after t, so a time exactly on a key starts the segment
        // there with f = 0. With keys at 0, 0.5 and 1, t = 0.6 gives a = 1, b = 2 and f = 0.2.
        std::size_t b = std::size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());
        if (b >= n) return {n - 1, n - 1, 0.0f};
        std::size_t a = b - 1;
        float span = times[b] - times[a];
        return {a, b, span > 0.0f ? (t - times[a]) / span : 0.0f};
    }
    if (!loop) return t < times[0] ? Segment{0, 0, 0.0f} : Segment{n - 1, n - 1, 0.0f};
    // Between the last key and the first key of the next cycle.
    float gap = length - times[n - 1] + times[0];
    // With length 1 and keys at 0.2 and 0.8 the gap is 0.4. t = 0.9 is 0.1 into it, f = 0.25; t =
    // 0.1 belongs to the same gap seen from the next cycle, 0.3 into it, f = 0.75.
    float into = t > times[n - 1] ? t - times[n - 1] : t + length - times[n - 1];
    return {n - 1, 0, gap > 0.0f ? into / gap : 0.0f};
}

// q and -q are the same rotation, so b is flipped when the dot product is negative to blend the
// short way round. The weighted sum is shorter than a unit quaternion and has to be normalised.
glm::quat nlerp(const glm::quat& a, glm::quat b, float f) {
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(a * (1.0f - f) + b * f);
}

glm::vec3 rotateYaw(const glm::vec3& v, float yawDeg) {
    return glm::angleAxis(glm::radians(yawDeg), kWorldUp) * v;
}

}  // namespace

// Adds the clip's share for each bone and for the hips, keyed or not, so the whole pose receives
// the same weight.
void AnimClip::sample(float time, bool looping, float weight, bool mirrored, PoseAccumulator& out) const {
    if (weight <= 0.0f) return;
    float t = looping ? repeat(time, length) : std::clamp(time, 0.0f, length);
    std::array<bool, kHumanBoneCount> keyed{};
    for (const RotationTrack& track : rotations) {
        Segment s = findSegment(track.times, t, length, looping);
        glm::quat q = s.a == s.b ? track.values[s.a] : nlerp(track.values[s.a], track.values[s.b], s.f);
        HumanBone bone = track.bone;
        if (mirrored) {
            bone = mirrorBone(bone);
            q = mirrorRotation(q);
        }
        out.addRotation(bone, q, weight);
        // Marks the bone written to, not the one in the file: mirrored, a track for one arm fills
        // the other, and the arm it was keyed for is left to the identity pass below.
        keyed[std::size_t(bone)] = true;
    }
    // Without this, a bone the clip leaves out would get no share from it, and in a blend the
    // other clips alone would decide its rotation.
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (!keyed[i]) out.addRotation(HumanBone(i), glm::quat(1, 0, 0, 0), weight);

    glm::vec3 hipsOffset(0.0f);
    if (!hips.times.empty()) {
        Segment s = findSegment(hips.times, t, length, looping);
        hipsOffset = glm::mix(hips.values[s.a], hips.values[s.b], s.f);
        if (mirrored) hipsOffset.x = -hipsOffset.x;
    }
    out.addHipsOffset(hipsOffset, weight);
}

// Takes time in plays of the clip, not seconds. Looping, 2.25 splits into 2 whole cycles and 0.25,
// and -0.25 into -1 cycle and 0.75, because floor rounds down for negative values too.
AnimClip::RootKey AnimClip::rootAt(float normalized, bool looping) const {
    RootKey out;
    if (root.empty()) return out;
    float cycles = 0.0f;
    if (looping) {
        cycles = std::floor(normalized);
        normalized -= cycles;
    } else {
        normalized = std::clamp(normalized, 0.0f, 1.0f);
    }
    float t = normalized * length;
    auto it =
        std::upper_bound(root.begin(), root.end(), t, [](float v, const RootKey& k) { return v < k.time; });
    if (it == root.begin()) {
        out = root.front();
    } else if (it == root.end()) {
        out = root.back();
    } else {
        const RootKey& a = *(it - 1);
        const RootKey& b = *it;
        float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 0.0f;
        out.position = glm::mix(a.position, b.position, f);
        // Yaw is blended as a plain number, not the short way round, so keys at 0 and 270 degrees
        // turn through 135 at the halfway point.
        out.yawDeg = a.yawDeg + (b.yawDeg - a.yawDeg) * f;
    }
    // Whole cycles of a looping clip: each adds the displacement of one play (turns within a cycle aside).
    if (cycles != 0.0f) {
        // If the last key lies at z = 1.5, two whole cycles add 3 to z, so the position keeps
        // growing over the loops instead of jumping back to the start.
        out.position += root.back().position * cycles;
        out.yawDeg += root.back().yawDeg * cycles;
    }
    return out;
}

// For a looping clip, pass times that run on past 1: from 0.9 to 1.1 crosses the seam and gives a
// small step forward, while 0.9 to 0.1 would give most of a play backwards.
RootMotion AnimClip::rootDelta(float fromNormalized, float toNormalized, bool looping, bool mirrored) const {
    RootMotion m;
    if (root.empty()) return m;
    RootKey a = rootAt(fromNormalized, looping);
    RootKey b = rootAt(toNormalized, looping);
    // The displacement is measured along the root's heading at the span's start.
    m.delta = rotateYaw(b.position - a.position, -a.yawDeg);
    m.yawDeg = b.yawDeg - a.yawDeg;
    // A mirrored clip drifts and turns to the other side, while its forward motion stays as it is.
    if (mirrored) {
        m.delta.x = -m.delta.x;
        m.yawDeg = -m.yawDeg;
    }
    return m;
}

namespace {

// previous is null for the first key. Equal times are refused as well, so two neighbouring keys
// always have a span above 0 between them; a key exactly at the length is allowed.
bool checkTime(animyaml::Reader& r, const yaml::Node& key, float t, float length, const float* previous) {
    if (t < 0.0f || t > length)
        return r.fail(key, "key time " + std::to_string(t) + " lies outside 0 to the length");
    if (previous && t <= *previous) return r.fail(key, "key times must increase");
    return true;
}

// Stops at the first error with the clip partly filled, so the caller has to throw the clip away
// when this returns false.
bool readClipNode(animyaml::Reader& r, const yaml::Node& root, AnimClip& clip) {
    if (!r.expectMapping(root, "a clip file")) return false;
    if (!r.checkKeys(root, {"asset", "length", "loop", "bones", "hips", "root"})) return false;
    if (!animyaml::checkAssetType(r, root, "AnimClip")) return false;
    const yaml::Node* len = r.require(root, "length");
    if (!len || !r.readFloat(*len, clip.length)) return false;
    if (clip.length <= 0.0f) return r.fail(*len, "length must be above 0 seconds");
    if (!r.optBool(root, "loop", clip.loop)) return false;

    if (const yaml::Node* bones = root.find("bones")) {
        if (!r.expectMapping(*bones, "bones")) return false;
        for (const yaml::MapEntry& e : bones->entries()) {
            AnimClip::RotationTrack track;
            if (!parseHumanBone(e.key, track.bone))
                return r.fail(e.keyMark, "unknown bone \"" + std::string(e.key) + "\"");
            // Two tracks for one bone would add its weight twice in sample.
            for (const AnimClip::RotationTrack& other : clip.rotations)
                if (other.bone == track.bone)
                    return r.fail(e.keyMark, "bone \"" + std::string(e.key) + "\" is listed twice");
            if (!r.expectSequence(e.value, "the keys of a bone")) return false;
            if (e.value.size() == 0) return r.fail(e.value, "a bone needs at least one key");
            for (const yaml::Node& key : e.value.items()) {
                float v[4];
                if (!r.readNumbers(key, v, 4, "[time, pitch, yaw, roll]")) return false;
                if (!checkTime(r, key, v[0], clip.length,
                               track.times.empty() ? nullptr : &track.times.back()))
                    return false;
                track.times.push_back(v[0]);
                track.values.push_back(eulerToQuat({v[1], v[2], v[3]}));
            }
            clip.rotations.push_back(std::move(track));
        }
    }
    if (const yaml::Node* hips = root.find("hips")) {
        if (!r.expectSequence(*hips, "hips")) return false;
        for (const yaml::Node& key : hips->items()) {
            float v[4];
            if (!r.readNumbers(key, v, 4, "[time, x, y, z]")) return false;
            if (!checkTime(r, key, v[0], clip.length,
                           clip.hips.times.empty() ? nullptr : &clip.hips.times.back()))
                return false;
            clip.hips.times.push_back(v[0]);
            clip.hips.values.emplace_back(v[1], v[2], v[3]);
        }
    }
    if (const yaml::Node* rootTrack = root.find("root")) {
        if (!r.expectSequence(*rootTrack, "root")) return false;
        for (const yaml::Node& key : rootTrack->items()) {
            float v[4];
            if (!r.readNumbers(key, v, 4, "[time, x, z, yaw]")) return false;
            if (!checkTime(r, key, v[0], clip.length, clip.root.empty() ? nullptr : &clip.root.back().time))
                return false;
            // The file has no height for the root: its second number goes to x, the third to z,
            // and y stays 0.
            clip.root.push_back({v[0], {v[1], 0.0f, v[2]}, v[3]});
        }
        // With a key at 0, each time within the clip has a key at or before it to start from.
        if (!clip.root.empty() && clip.root.front().time != 0.0f)
            return r.fail(*rootTrack, "the root track starts at time 0");
    }
    return r.ok();
}

}  // namespace

std::unique_ptr<AnimClip> readAnimClip(const std::string& path, std::string& error) {
    animyaml::Reader r(path);
    yaml::Document doc;
    auto clip = std::make_unique<AnimClip>();
    if (!animyaml::parseFile(r, path, doc) || !readClipNode(r, doc.root(), *clip)) {
        error = r.error();
        return nullptr;
    }
    clip->setPath(path);
    auto slash = path.find_last_of('/');
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // Only the last extension is cut: clips/walk.fast.yaml is named walk.fast.
    clip->setName(base.substr(0, base.rfind('.')));
    return clip;
}

AnimClip* loadAnimClip(AssetStore& store, const std::string& path, std::string& error) {
    if (Asset* found = store.findAsset(path)) {
        // A path holds one asset, so finding another type there is an error and the file is not
        // read.
        if (auto* clip = dynamic_cast<AnimClip*>(found)) return clip;
        error = yaml::errorAt(path, {}, "already loaded as another kind of asset");
        return nullptr;
    }
    std::unique_ptr<AnimClip> clip = readAnimClip(path, error);
    if (!clip) return nullptr;
    // The store takes ownership; the pointer returned is only borrowed from it.
    return static_cast<AnimClip*>(store.addAsset(path, std::move(clip)));
}

void AnimClip::registerType() { registerAsset<AnimClip>("AnimClip"); }

}  // namespace ob
