#pragma once
// Survival waves: every wave's zombies are created inactive when the spawner starts, then released one
// wave at a time at spawn points near the target after a start delay. Each point holds a few zombies at
// once; a death frees a place for the next waiting zombie, and the last death ends the wave. Waves are
// announced with a sound and a fading banner (the scene object "WavesHUD").
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "game/waves/wave_records.h"

namespace Zedra {

class WaveSpawner : public ob::Component {
public:
    /// What the waves attack (the player).
    ob::Ref<ob::Transform> Target;
    /// Metres: a spawn point is used only this close to Target (distance <= this).
    float maxSpawnDistance = 15.0f;
    /// Seconds (scaled) a banner stays fully shown.
    float UIDuration = 2.0f;
    /// Seconds (scaled) from a wave's end, or the spawner's start, to its release.
    float WaveStartDelay = 5.0f;
    std::vector<Wave> _Waves;
    std::vector<WaveSpawnPoint> _SpawnPoints;
    WaveSoundProperties _soundProperties;
    /// Index of the current wave, 0-based.
    int _currentWave = 0;
    /// Zombies counted for the current wave: created while filling, placed while releasing.
    int _currentWaveTotalZombies = 0;
    /// Scaled seconds counted toward WaveStartDelay; reset when a wave ends.
    float _delayTimer = 0.0f;
    /// The banner's group; taken from the object "WavesHUD" at start (empty: no banners).
    ob::Ref<ob::ui::CanvasGroup> WavesHUD;

    /// Adds the sound source.
    void onCreate() override;
    /// Finds the banner, creates and fills the waves, starts the first one.
    void onStart() override;

    /// The wave routine: ends the current wave when its zombies are gone (and finishes after the last),
    /// otherwise waits out the start delay and releases the zombies that are still waiting.
    ob::Routine StartWave(bool shouldPlayStartClip);
    /// First pass: one inactive copy of each template per wave, named "<name> Wave : <w>".
    void InitializeWaves();
    /// Second pass: random extra copies until each wave holds at least NoOfZombies.
    void SpawnAllWaves();
    /// Places the current wave's waiting zombies at free spawn points and activates them.
    void SpawnThisWaveZombies(bool shouldPlayStartClip);
    /// The first point in list order with room and within maxSpawnDistance of Target (its count goes up
    /// by one), or nullptr.
    ob::Transform* DetermineSpawnPoint();
    /// The banner: `text`, faded in over 0.2 s, held UIDuration s, faded out over 0.2 s (scaled time).
    ob::Routine WaveUIText(std::string text);

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    ob::GameObject* createInactiveCopy(const ZedraZombieStateManager& zombieType, int w);
    void showBanner(std::string text);
};

}  // namespace Zedra
