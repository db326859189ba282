#pragma once
// --record in a window: what the player's own devices gave the game each frame (the named axes and
// buttons as the input map made them, keys and mouse buttons, the pointer, touches) written as an input
// script. Played back with the same --seed and --fixed-dt it feeds the scripted source the same state in
// the same frames, so the game plays the run again, trace line for trace line.
//
// A frame's device state shows in that frame; a script's action shows from the frame after the one it
// runs in. So each change is written at the time of the frame before the one that saw it.
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "engine/input/mapped_input.h"

namespace ob {

class InputRecorder final : public EngineSystem {
public:
    /// Joins the engine's frame after the systems already there: add it once the source's pump is in.
    InputRecorder(Engine& engine, const MappedInput& source);
    /// Writes what is still held as let go now.
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;

    /// False when the file cannot be written.
    bool open(const std::string& path, std::string& error);

    void platformEvents(Engine& engine) override;

private:
    // A key or button: when its hold started (the script time of its press), or < 0 when free.
    void switched(const SwitchState& s, double& since, double at, ScriptAction a);
    void write(const ScriptAction& a);

    Engine& engine_;
    const MappedInput& source_;
    std::ofstream out_;
    bool started_ = false;
    double t0_ = 0.0;
    double previous_ = 0.0;  // script time of the previous frame
    std::vector<float> axes_;
    std::vector<double> buttonsSince_;
    std::array<double, kKeyCodeCount> keysSince_;
    glm::vec2 pointer_{0.0f};
};

}  // namespace ob
