/*
 * Records the player's death and offers a fade-in and a scene reload, reached through a static
 * reference to the component created last. Setting the flag starts neither of them; callers do
 * that themselves.
 */
#include "game/level/game_over.h"

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/reflect/registry.h"
#include "engine/ui/canvas_group.h"
#include "game/level/level_control.h"

ob::Ref<GameOver> GameOver::Instance;

void GameOver::onCreate() { Instance = this; }

void GameOver::onUpdate() {
    if (canRestart && ob::gameInput().anyKeyDown()) RestartThisScene();
}

void GameOver::EnableGameOver() { isGameOver = true; }

ob::Routine GameOver::ShowGameOverUI() {
    // Held in the coroutine, so the fade stays with the object it began on even if the field
    // changes.
    ob::Ref<ob::GameObject> ui = GameOverUI;
    for (float t = 0.0f; t < 1.0f; t += ob::gameTime().deltaTime) {
        // Looked up again after each wait, because the object may be gone by then; that ends the
        // fade.
        ob::ui::CanvasGroup* group = ui ? ui->getComponent<ob::ui::CanvasGroup>() : nullptr;
        if (!group) co_return;
        // Blends from the current alpha, so it rises faster than t: from 0, t = 0.1 gives 0.1,
        // then t = 0.2 gives 0.28.
        group->alpha = glm::mix(group->alpha, 1.0f, t);
        co_await ob::nextFrame();
    }
}

void GameOver::RestartThisScene() {
    ob::Engine& engine = ob::Engine::current();
    engine.scenes().loadScene(engine.scenes().activeScene().buildIndex);
}

void GameOver::registerType() {
    ob::registerComponent<GameOver>("GameOver")
        .field("RestartTextDelay", &GameOver::RestartTextDelay)
        .field("GameOverUI", &GameOver::GameOverUI)
        .field("RestartText", &GameOver::RestartText)
        .field("canRestart", &GameOver::canRestart)
        .field("isGameOver", &GameOver::isGameOver)
        .operation("EnableGameOver", &GameOver::EnableGameOver)
        .operation("RestartThisScene", &GameOver::RestartThisScene);
}
