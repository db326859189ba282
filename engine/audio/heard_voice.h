#pragma once
// One playing sound as the listener hears it, for tests and tools that run on the null device.
#include <glm/glm.hpp>

namespace ob {

class AudioClip;

struct HeardVoice {
    const AudioClip* clip = nullptr;  ///< an asset of the engine, alive while the voice plays
    glm::vec3 position{0.0f};         ///< relative to the listener: x right, y up, z forward, metres
    float gain = 0.0f;                ///< the voice's own gain × its distance fall-off
    bool loop = false;
};

}  // namespace ob
