#pragma once
// The weapon clip player (a legacy player): named clips of the weapon's own transform, played, faded
// and queued by name. A clip's keys are offsets (position in the parent's axes, rotation in the
// weapon's own) on top of the pose the rest of the game gives the weapon, so recoil and reload clips
// compose with aiming and sway code that moves the same transform.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset_store.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene/asset_kind.h"

namespace ob {

enum class WrapMode {
    Once,          ///< stops at its end
    Loop,          ///< starts over
    ClampForever,  ///< holds its last key and keeps playing
};

enum class QueueMode {
    CompleteOthers,  ///< starts once every other clip has stopped
    PlayNow,         ///< starts at once as a fresh copy, even while the same clip plays
};

struct WeaponClip {
    std::string name;
    float length = 0.0f;  ///< seconds
    WrapMode wrap = WrapMode::Once;
    std::vector<float> times;
    std::vector<glm::vec3> positions;  ///< metres
    std::vector<glm::quat> rotations;

    /// The offsets at `time` seconds (clamped to the clip).
    void sample(float time, glm::vec3& position, glm::quat& rotation) const;
};

/// A weapon's clips, read from one YAML file (see assets/anim/weapons/).
class WeaponClipSet : public Asset {
public:
    std::vector<WeaponClip> clips;
    const WeaponClip* find(std::string_view name) const;
};

/// Reads a weapon clip file; nullptr with `error` = "file:line:column: what" on failure. A Ref can point
/// at the set only once it is in an AssetStore (loadWeaponClipSet does that).
std::unique_ptr<WeaponClipSet> readWeaponClipSet(const std::string& path, std::string& error);
/// The asset-kind reader of clip files, so scenes name them as {asset: anim/weapons/ak}.
std::unique_ptr<const ReadAsset> readWeaponClipSetAsset(const yaml::Document& doc, std::string& error);
/// The clip set loaded once per path in the store. On failure logs the error and returns nullptr.
WeaponClipSet* loadWeaponClipSet(AssetStore& store, const std::string& path, std::string* error = nullptr);

class WeaponAnimation : public Component {
public:
    WeaponAnimation() = default;
    /// A copy keeps the clips and settings; nothing plays in it.
    WeaponAnimation(const WeaponAnimation& other);
    ~WeaponAnimation() override;

    Ref<WeaponClipSet> clips;
    /// Played when the component starts, if playAutomatically.
    std::string defaultClip;
    bool playAutomatically = false;

    // An unknown clip name warns once and returns false.
    /// Plays the clip at full weight and stops every other one. A clip already playing does not rewind.
    bool play(std::string_view name);
    /// Fades the clip in and every other one out over `fadeLength` seconds (0: at once). A clip already
    /// playing does not rewind.
    bool crossFade(std::string_view name, float fadeLength = 0.3f);
    /// Queues a fresh copy of the clip from its start. PlayNow fades it in at once over `fadeLength` (the
    /// rest fade out); CompleteOthers starts it when nothing else plays.
    bool crossFadeQueued(std::string_view name, float fadeLength = 0.3f,
                         QueueMode mode = QueueMode::CompleteOthers);
    /// True while the clip (or a queued copy of it that has started) plays, fading out included.
    bool isPlaying(std::string_view name) const;
    /// True while any clip plays.
    bool isPlaying() const;
    void stop();
    void stop(std::string_view name);

    /// The clip's length in seconds at speed 1; 0 for an unknown name.
    float length(std::string_view name) const;
    /// The clip's playback speed (1 by default); copies queued later take it on.
    void setSpeed(std::string_view name, float speed);
    float speed(std::string_view name) const;
    /// Seconds into the clip's newest playing copy; 0 when it does not play.
    float time(std::string_view name) const;

    /// Advances by dt seconds of scaled time and poses the transform. Called by the AnimationSystem.
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    static void registerType();

private:
    struct PlayState {
        const WeaponClip* clip = nullptr;
        float time = 0.0f;
        float speed = 1.0f;
        float weight = 0.0f;
        float target = 0.0f;
        float fadeRate = 0.0f;  // weight per second; 0 jumps
        bool enabled = false;
        bool copy = false;     // a queued copy, removed when it stops
        bool waiting = false;  // CompleteOthers copy not started yet
        float queuedFade = 0.0f;
    };

    bool ensureBound() const;
    /// Index of the clip's own (not queued) state, or −1.
    int baseIndex(std::string_view name) const;
    /// The clip's own state; warns once (naming `what`) when there is no such clip.
    PlayState* base(std::string_view name, const char* what);
    void fadeOthers(const PlayState* keep, float fadeLength);
    void start(PlayState& s, float fadeLength, bool rewind);
    void warnOnce(const std::string& text) const;

    mutable Ref<WeaponClipSet> bound_;
    mutable std::vector<PlayState> states_;  // one per clip in set order, then queued copies
    mutable std::vector<std::string> warned_;

    // The pose the rest of the game gave the transform, and what this player last wrote over it.
    glm::vec3 basePosition_{0.0f};
    glm::quat baseRotation_{1, 0, 0, 0};
    glm::vec3 writtenPosition_{0.0f};
    glm::quat writtenRotation_{1, 0, 0, 0};
    bool wrote_ = false;
};

}  // namespace ob
