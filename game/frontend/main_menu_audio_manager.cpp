#include "game/frontend/main_menu_audio_manager.h"

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"

namespace Vantor {

ob::Ref<MainMenuAudioManager> MainMenuAudioManager::Instance;

void MainMenuAudioManager::onCreate() {
    ob::Engine* engine = gameObject().engine();
    // Only root objects survive a load, so the mark goes on the root.
    ob::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    root->gameObject().setKeepAcrossLoads(true);
    if (Instance) {
        // The copy in a reloaded scene goes at the end of its first frame; it must not start the music
        // over the one already playing.
        if (engine) engine->destroy(gameObject());
        return;
    }
    Instance = this;

    for (AudioData& data : audioDatas) data.AddAudioSource(gameObject());
    if (MainMenuAudioClip.empty()) return;
    for (AudioData& data : audioDatas)
        if (data.ClipName == MainMenuAudioClip && data._mySource) data._mySource->loop = true;
    PlayAudioClip(MainMenuAudioClip);
}

void MainMenuAudioManager::PlayAudioClip(std::string ClipName) {
    for (AudioData& data : audioDatas)
        if (data.ClipName == ClipName) data.PlayAudioClip();
}

void MainMenuAudioManager::DestroyAudioManager() {
    for (AudioData& data : audioDatas)
        if (data._mySource) data._mySource->volume = 0.0f;
    if (ob::Engine* engine = gameObject().engine()) engine->destroy(gameObject());
}

void MainMenuAudioManager::registerType() {
    ob::registerComponent<MainMenuAudioManager>("Vantor.MainMenuAudioManager")
        .field("MainMenuAudioClip", &MainMenuAudioManager::MainMenuAudioClip)
        .field("audioDatas", &MainMenuAudioManager::audioDatas)
        .operation("PlayAudioClip", &MainMenuAudioManager::PlayAudioClip)
        .operation("DestroyAudioManager", &MainMenuAudioManager::DestroyAudioManager);
}

}  // namespace Vantor
