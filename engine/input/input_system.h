#pragma once
// Which input source an engine's game reads: its built-in scripted source (tests, --input-script, the
// autoplay bot) or one the program sets (SDL in a window). Made on first use and kept for the engine's
// life; at the start of every frame, before any platform events, it latches the active source.
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

namespace ob {

class InputSystem final : public EngineSystem {
public:
    /// The engine's input system, made (and joined to its frame) on the first call.
    static InputSystem& of(Engine& engine);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;

    /// The source the game reads this frame.
    Input& active() { return *active_; }
    /// The system does not own the source; nullptr restores the built-in scripted source.
    void setActive(Input* input) { active_ = input ? input : &scripted_; }
    ScriptedInput& scripted() { return scripted_; }
    /// For a driver of the scripted source (an input script, the bot): makes it active and returns the
    /// source it replaced, to hand to endScripted.
    Input* beginScripted();
    /// Makes `previous` active again, unless a source other than the scripted one was set meanwhile.
    void endScripted(Input* previous);

    void frameStart(Engine& engine, float unscaledDt) override;

private:
    explicit InputSystem(Engine& engine);

    Engine& engine_;
    ScriptedInput scripted_;
    Input* active_ = &scripted_;
};

/// The running engine's active input: what game code reads.
inline Input& gameInput() { return InputSystem::of(Engine::current()).active(); }

}  // namespace ob
