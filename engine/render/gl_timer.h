#pragma once
// GPU time of whole frames through timer queries (GL_EXT_disjoint_timer_query), read a few frames late
// so the CPU never waits for them. Private to engine/render; needs the GL context current.
#include <GLES3/gl3.h>

#include <array>

namespace ob::gl {

class GpuTimer {
public:
    /// Looks for the extension and makes the queries; without it every call does nothing.
    void init();
    void destroy();
    bool available() const { return available_; }
    /// Starts timing this frame's commands (once a frame, before any draw).
    void begin();
    /// Stops timing; picks up the newest finished earlier frame.
    void end();
    /// Milliseconds the GPU spent on the newest frame measured; negative until one is known.
    float lastMs() const { return lastMs_; }

private:
    static constexpr int kFrames = 4;
    std::array<GLuint, kFrames> queries_{};
    std::array<bool, kFrames> pending_{};
    int next_ = 0;
    bool running_ = false;
    bool available_ = false;
    float lastMs_ = -1.0f;
};

}  // namespace ob::gl
