#pragma once
// The game-over marker of the gameplay scene: the player's death sets isGameOver. The game's restart is
// the screen presenter's scene reload, so the restart-on-any-key path stays off (canRestart false).
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

class LevelControl;

class GameOver : public ob::Component {
public:
    /// Seconds; not read by the game.
    float RestartTextDelay = 4.0f;
    /// Carries the UI group (CanvasGroup) that ShowGameOverUI fades in.
    ob::Ref<ob::GameObject> GameOverUI;
    /// Not read by the game.
    ob::Ref<ob::GameObject> RestartText;
    /// When true, any key or touch reloads the scene. Never set by the game.
    bool canRestart = false;
    /// The live component, set when it is created; empty once it is destroyed.
    static ob::Ref<GameOver> Instance;
    /// The player has died in this scene.
    bool isGameOver = false;

    void onCreate() override;
    /// With canRestart: a key or touch going down this frame restarts the scene.
    void onUpdate() override;

    /// Called by the player's death sequence: isGameOver := true.
    void EnableGameOver();
    /// Fades GameOverUI's group toward alpha 1: each frame alpha := lerp(alpha, 1, t), t += frame time,
    /// until t reaches 1. Start it with startRoutine.
    ob::Routine ShowGameOverUI();
    /// Loads the active scene again by its build index (at the end of the frame).
    void RestartThisScene();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    /// Kept for the scene's sake; not used.
    ob::Ref<LevelControl> LevelControlInstance;
};
