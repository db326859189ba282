#pragma once
// The gameplay scene as a headless run has it (null renderer, null sound device), for benchmarks that
// play it: the services made in the game's order, the scene source gone before the engine.
#include <memory>
#include <string>

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/scene/yaml_scene_source.h"
#include "engine/ui/ui_system.h"

namespace benchsupport {

struct HeadlessGameplay {
    HeadlessGameplay() {
        engine.useSteppedClock();
        ob::PhysicsWorld::of(engine);
        ob::NavWorld::create(engine);
        animation = std::make_unique<ob::AnimationSystem>(engine);
        audio = std::make_unique<ob::AudioSystem>(engine, ob::AudioDef{.device = ob::AudioDeviceKind::Null});
        engine.addSystem(&renderer);
        ui = std::make_unique<ob::ui::UiSystem>(engine, &renderer);
    }
    ~HeadlessGameplay() {
        engine.removeSystem(&renderer);
        engine.scenes().setSource(nullptr);
    }
    HeadlessGameplay(const HeadlessGameplay&) = delete;

    /// Loads scenes/Gameplay as the game starts it; false with the reason.
    bool load(std::string& error) { return ob::loadStartupScene(engine, source, "scenes/Gameplay", error); }

    ob::Engine engine;
    std::unique_ptr<ob::AnimationSystem> animation;
    std::unique_ptr<ob::AudioSystem> audio;
    ob::RenderSystem renderer;
    std::unique_ptr<ob::ui::UiSystem> ui;
    ob::YamlSceneSource source{std::string(OB_SOURCE_DIR) + "/assets"};
};

}  // namespace benchsupport
