#pragma once
// The menu music player: one per process, kept across scene loads (a copy made by a reloaded scene
// removes itself), looping the menu music from its first creation until DestroyAudioManager.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/frontend/audio_data.h"

namespace Vantor {

class MainMenuAudioManager : public ob::Component {
public:
    /// The live manager; empty before the first one is created and after DestroyAudioManager.
    static ob::Ref<MainMenuAudioManager> Instance;

    /// ClipName of the entries that loop as menu music; empty plays nothing at creation.
    std::string MainMenuAudioClip = "Main Menu";
    /// The clips, each given its own source on this object at creation.
    std::vector<AudioData> audioDatas;

    /// Registers, keeps the object across loads, adds the sources and starts the menu music looping. A
    /// duplicate only schedules its own removal: it adds no source and plays nothing.
    void onCreate() override;
    /// Plays every entry whose ClipName matches, in list order.
    void PlayAudioClip(std::string ClipName);
    /// Silences every entry and destroys the manager's object.
    void DestroyAudioManager();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};

}  // namespace Vantor
