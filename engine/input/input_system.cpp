#include "engine/input/input_system.h"

namespace ob {

namespace {
constexpr const char* kAssetPath = "engine/input-system";

// The last system looked up: game code reads input many times a frame.
struct Cache {
    Engine* engine = nullptr;
    InputSystem* system = nullptr;
};
thread_local Cache gCache;
}  // namespace

/// Ties the system to its engine's lifetime: engines free their assets after their objects, so
/// components still read input in their onDestroy.
struct InputSystemHolder : Asset {
    std::unique_ptr<InputSystem> system;
    ~InputSystemHolder() override {
        if (gCache.system == system.get()) gCache = {};
    }
};

InputSystem::InputSystem(Engine& engine) : engine_(engine) { engine_.addSystem(this); }

InputSystem::~InputSystem() { engine_.removeSystem(this); }

InputSystem& InputSystem::of(Engine& engine) {
    if (gCache.engine == &engine) return *gCache.system;
    auto* holder = dynamic_cast<InputSystemHolder*>(engine.assets().findAsset(kAssetPath));
    if (!holder) {
        auto made = std::make_unique<InputSystemHolder>();
        made->system.reset(new InputSystem(engine));
        holder = static_cast<InputSystemHolder*>(engine.assets().addAsset(kAssetPath, std::move(made)));
    }
    gCache = Cache{&engine, holder->system.get()};
    return *holder->system;
}

Input* InputSystem::beginScripted() {
    Input* previous = active_;
    active_ = &scripted_;
    return previous;
}

void InputSystem::endScripted(Input* previous) {
    if (active_ == &scripted_) setActive(previous);
}

void InputSystem::frameStart(Engine&, float unscaledDt) { active_->beginFrame(unscaledDt); }

}  // namespace ob
