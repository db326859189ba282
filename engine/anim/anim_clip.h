#pragma once
// A humanoid clip: keyframed local bone rotations, an optional hips offset track and an optional root
// track (the rig root's displacement and turn since the clip's start). Read from YAML (see
// assets/anim/clips/); a mirrored play is computed at sampling time.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/anim_pose.h"
#include "engine/anim/human_bone.h"
#include "engine/core/asset_store.h"

namespace ob {

class AnimClip : public Asset {
public:
    struct RotationTrack {
        HumanBone bone = HumanBone::Hips;
        std::vector<float> times;  // seconds, increasing, within [0, length]
        std::vector<glm::quat> values;
    };
    struct VectorTrack {
        std::vector<float> times;
        std::vector<glm::vec3> values;
    };
    struct RootKey {
        float time = 0.0f;
        glm::vec3 position{0.0f};  ///< metres since the clip's start (x right, z forward)
        float yawDeg = 0.0f;       ///< degrees turned since the clip's start
    };

    /// Seconds; > 0.
    float length = 1.0f;
    /// Whether states play it looping unless they say otherwise. A looping play wraps from the last key
    /// back to the first over the rest of the length.
    bool loop = false;
    std::vector<RotationTrack> rotations;
    VectorTrack hips;
    std::vector<RootKey> root;

    /// Adds the pose at `time` seconds (wrapped when `looping`, clamped otherwise) with a weight. Every
    /// bone is added (rest for bones without keys). Mirrored: left and right swap, yaw and roll change sign.
    void sample(float time, bool looping, float weight, bool mirrored, PoseAccumulator& out) const;
    /// Root displacement between two normalised times (0 = start, 1 = one play; past 1 a looping play
    /// adds whole cycles, one that does not loop stays at its end). Zero without a root track.
    RootMotion rootDelta(float fromNormalized, float toNormalized, bool looping, bool mirrored) const;

    /// A data asset with no fields of its own: clips are read from their files.
    static void registerType();

private:
    RootKey rootAt(float normalized, bool looping) const;
};

/// Reads a clip file. On failure returns nullptr and sets `error` to "file:line:column: what".
std::unique_ptr<AnimClip> readAnimClip(const std::string& path, std::string& error);

/// The clip loaded once per path in the store (read on first use). nullptr with `error` on failure.
AnimClip* loadAnimClip(AssetStore& store, const std::string& path, std::string& error);

}  // namespace ob
