#pragma once
// Frame time, scaled time and the fixed physics step. Read through Engine::time().
#include <chrono>

namespace ob {

/// Where real time comes from. The headless loop and tests inject a stepped clock.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since some fixed start; never goes backwards.
    virtual double now() = 0;
};

class SteadyClock final : public Clock {
public:
    double now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// Advances only when told: each frame sees exactly the step it was given.
class SteppedClock final : public Clock {
public:
    double now() override { return now_; }
    void advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0.0;
};

struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;          ///< physics step, seconds of scaled time
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  ///< a frame's time is clamped to this
    static constexpr int kMaxPhysicsStepsPerFrame = 8;       ///< beyond this the backlog is dropped

    /// Scaled frame time; inside a physics step, the step's length.
    float deltaTime = 0.0f;
    /// Real frame time (clamped), unaffected by the time scale.
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = kFixedDeltaTime;
    /// Scaled seconds since start.
    double time = 0.0;
    /// Real seconds since start, as counted by frames (clamped frame times added up).
    double unscaledTime = 0.0;
    /// The clock's reading at the start of this frame.
    double realtimeSinceStartup = 0.0;
    long frameCount = 0;
    bool inPhysicsStep = false;

    float timeScale() const { return timeScale_; }
    /// 0 stops physics steps and scaled waits. Negative values are taken as 0.
    void setTimeScale(float scale);

private:
    float timeScale_ = 1.0f;
};

}  // namespace ob
