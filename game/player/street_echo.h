#pragma once
// Gun tails that place the player: after a shot, the walls round him send a dull copy of its report
// back, later the farther they stand and louder the more of him they close in. A street between
// buildings answers from both sides; open ground barely answers. Eight short rays at fire time measure
// the walls (reused while the shooter stays within a metre); the answers wait in a fixed queue.
#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"

struct StreetEcho {
    /// The tail the walls return (the shot's report, filtered); none: no echo.
    ob::Ref<ob::AudioClip> tailClip;
    /// Metres: walls farther than this return nothing [Limit: > 0].
    float reach = 40.0f;
    /// The tail's volume from a wall at `nearWall` metres or closer, with walls all round [Limit: 0..1].
    float gain = 0.7f;
    /// Metres: nearer walls are no louder than this one [Limit: > 0].
    float nearWall = 6.0f;
    /// Layer bits of what reflects (the level's blocks are on Default).
    int wallMask = 1;

    /// One reflection: where it comes from, when and how loud.
    struct Tap {
        glm::vec3 direction{0.0f};  ///< unit, horizontal, from the shooter toward the wall
        float delay = 0.0f;         ///< seconds after the shot (there and back at the speed of sound)
        float gain = 0.0f;          ///< [0, 1]
    };
    /// What the walls round a point give back: the nearest wall, and the nearest on the far side.
    struct Shape {
        Tap taps[2];
        int count = 0;
        float enclosure = 0.0f;  ///< the share of the eight directions that meet a wall within reach
    };

    /// Casts the eight rays from `from` and works out the echo there.
    Shape measure(const glm::vec3& from) const;
    /// After a shot fired at `from`: queues its taps (measuring anew once the shooter has moved).
    void onShot(const glm::vec3& from);
    /// Plays the taps whose time has come; `realSeconds` since the last call (sound keeps real time).
    void tick(float realSeconds);
    /// Forgets the queued taps (the weapon is put away).
    void clear() { queued_ = 0; }
    static void registerType();

private:
    struct Queued {
        glm::vec3 at{0.0f};
        float wait = 0.0f;
        float gain = 0.0f;
    };
    static constexpr int kQueue = 8;
    Queued queue_[kQueue];
    int queued_ = 0;
    Shape last_;
    glm::vec3 lastFrom_{0.0f};
    bool measured_ = false;
};
