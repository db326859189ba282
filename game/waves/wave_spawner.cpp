/*
 * Runs the survival waves as a chain of short routines. onStart prepares the copies and starts the
 * first StartWave; each later one comes from a zombie's death through SpawnHelper::DetachFromWave.
 * A StartWave either moves on to the next wave or goes to SpawnThisWaveZombies, which asks
 * DetermineSpawnPoint for places. Several can be pending at once, and they share _currentWave,
 * _delayTimer and the zombie count, so these must be read again after each wait.
 */
#include "game/waves/wave_spawner.h"

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/reflect/registry.h"
#include "engine/ui/text.h"
#include "game/waves/spawn_helper.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace Zedra {
namespace {

constexpr float kBannerFadeSeconds = 0.2f;
// Each sweep of the second pass keeps a template with this chance.
constexpr float kExtraCopyChance = 0.5f;
constexpr char kBannerObjectName[] = "WavesHUD";

const glm::quat kUnrotated(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

void WaveSpawner::onCreate() { _soundProperties.Initialize(gameObject()); }

void WaveSpawner::onStart() {
    ob::GameObject* banner = ob::Engine::current().find(kBannerObjectName);
    // Without the object the spawner stops before any zombie is created. An object that lacks a
    // CanvasGroup only costs the banners.
    if (!banner) {
        ob::log::error("WaveSpawner: the scene has no object named WavesHUD; no waves run");
        return;
    }
    WavesHUD = banner->getComponent<ob::ui::CanvasGroup>();
    // The order matters: SpawnAllWaves counts the copies made by InitializeWaves, and StartWave
    // would take a wave with no copies yet as already survived.
    InitializeWaves();
    SpawnAllWaves();
    startRoutine(StartWave(true));
}

// The copy stays under the spawner until its release moves it to a spawn point. The name carries
// the 0-based index, so the first wave's copies end in "Wave : 0".
ob::GameObject* WaveSpawner::createInactiveCopy(const ZedraZombieStateManager& zombieType, int w) {
    ob::GameObject& copy = ob::Engine::current().instantiate(zombieType.gameObject(), &transform());
    copy.setName(copy.name() + " Wave : " + std::to_string(w));
    copy.transform().setLocalPosition(glm::vec3(0.0f));
    copy.transform().setLocalRotation(kUnrotated);
    copy.setActive(false);
    return &copy;
}

void WaveSpawner::InitializeWaves() {
    if (!Target) {
        ob::log::warning("Please assign a Target");
        return;
    }
    if (_SpawnPoints.empty()) {
        ob::log::warning("Please assign Spawn Points");
        return;
    }
    if (_Waves.empty()) {
        ob::log::warning("Please Create at least one Wave to start!");
        return;
    }
    for (int w = 0; w < int(_Waves.size()); ++w)
        for (const ob::Ref<ZedraZombieStateManager>& type : _Waves[std::size_t(w)]._ZombieTypes)
            if (const ZedraZombieStateManager* t = type.get())
                _Waves[std::size_t(w)]._myZombies.emplace_back(createInactiveCopy(*t, w));
}

void WaveSpawner::SpawnAllWaves() {
    for (int w = 0; w < int(_Waves.size()); ++w) {
        Wave& wave = _Waves[std::size_t(w)];
        _currentWave = w;
        // Counting starts from the first pass. With 3 templates and NoOfZombies 5 two extras are
        // added; with 6 templates nothing is added and the wave keeps all 6.
        _currentWaveTotalZombies = int(wave._myZombies.size());
        bool anyType = false;
        for (const auto& type : wave._ZombieTypes) anyType = anyType || bool(type);
        // A wave that asks for zombies but names no template could never be filled.
        if (!anyType && _currentWaveTotalZombies < wave.NoOfZombies) {
            ob::log::warning("WaveSpawner: wave ", w, " has no zombie types; it stays at ",
                             _currentWaveTotalZombies, " of ", wave.NoOfZombies);
            continue;
        }
        while (_currentWaveTotalZombies < wave.NoOfZombies) {
            for (const ob::Ref<ZedraZombieStateManager>& type : wave._ZombieTypes) {
                // Tested before each template, not once per sweep, so that a sweep cannot
                // overshoot the total.
                if (_currentWaveTotalZombies >= wave.NoOfZombies) break;
                // A sweep may add nothing at all; the outer loop repeats until the wave is full.
                if (ob::gameRandom().range(0.0f, 1.0f) > kExtraCopyChance) continue;
                const ZedraZombieStateManager* t = type.get();
                if (!t) continue;
                wave._myZombies.emplace_back(createInactiveCopy(*t, w));
                ++_currentWaveTotalZombies;
            }
        }
    }
    // The filling loop used both counters for itself. From here they mean the wave being played
    // and the zombies placed in it, so both go back to 0.
    _currentWave = 0;
    _currentWaveTotalZombies = 0;
}

// A death that leaves others in the list skips the first block. The delay has normally run out by
// then, so the wait loop is passed and a waiting zombie can take the free place at once. The last
// death resets the timer, and the next wave waits the full delay, 5 s by default.
ob::Routine WaveSpawner::StartWave(bool shouldPlayStartClip) {
    if (_currentWave < int(_Waves.size())) {
        const Wave& w = _Waves[std::size_t(_currentWave)];
        // A wave that never got any zombies also counts as survived here.
        if (w._myZombies.empty() || !w._myZombies.front()) {
            _currentWave += 1;
            _currentWaveTotalZombies = 0;
            for (WaveSpawnPoint& p : _SpawnPoints) p.currentlySpawned = 0;
            _soundProperties.PlayClip(WaveSoundProperties::WaveClipType::End);
            _delayTimer = 0.0f;
            // The caller was a death and passed false, but this routine now opens a new wave,
            // which needs its start sound and banner.
            shouldPlayStartClip = true;
            // The index has already gone up, so it reads as the 1-based number of the wave just
            // ended: after index 0 the text is "Wave 1 Survived !".
            showBanner("Wave " + std::to_string(_currentWave) + " Survived !");
            ob::log::info("All Zombies Dead, Starting next wave : ", _currentWave);
        }
    }
    // Past the last wave (or with none at all) there is nothing more to release.
    if (_currentWave >= int(_Waves.size())) {
        if (_Waves.empty()) co_return;
        _soundProperties.PlayClip(WaveSoundProperties::WaveClipType::Finish);
        ob::log::info("Waves Finished!!!");
        showBanner("All waves Survived !");
        co_return;
    }
    // Several routines can be pending (one per death). One that waits while another ends the wave would
    // count the new wave's delay a second time and release it early, without its start sound: once the
    // wave has moved on, the routine that moved it owns the delay.
    const int wave = _currentWave;
    // The count rises with each placement and does not fall with a death, so once NoOfZombies have
    // been placed, later deaths wait one frame here.
    if (_currentWaveTotalZombies >= _Waves[std::size_t(_currentWave)].NoOfZombies) co_await ob::nextFrame();
    if (_currentWave != wave) co_return;
    // The timer uses scaled time, so the wait stands still while time is stopped. Because of <=,
    // even a delay of 0 takes at least one pass.
    while (_delayTimer <= WaveStartDelay) {
        _delayTimer += ob::gameTime().deltaTime;
        co_await ob::nextFrame();
        if (_currentWave != wave) co_return;
    }
    SpawnThisWaveZombies(shouldPlayStartClip);
}

void WaveSpawner::SpawnThisWaveZombies(bool shouldPlayStartClip) {
    // A routine resumed after other deaths may find the waves already over.
    if (_currentWave >= int(_Waves.size())) return;
    if (shouldPlayStartClip) {
        _soundProperties.PlayClip(WaveSoundProperties::WaveClipType::Start);
        showBanner("Wave " + std::to_string(_currentWave + 1));
    }
    // By index: the list may shrink while we walk it only through deaths, which never happen here.
    std::vector<ob::Ref<ob::GameObject>>& zombies = _Waves[std::size_t(_currentWave)]._myZombies;
    for (std::size_t i = 0; i < zombies.size(); ++i) {
        ob::GameObject* zombie = zombies[i].get();
        // The helper marks a zombie as already placed, which lets repeated calls release only
        // those still waiting.
        if (!zombie || zombie->getComponent<SpawnHelper>()) continue;
        ob::Transform* point = DetermineSpawnPoint();
        // With 2 points of 2 places each and 6 zombies, four are placed and the fifth request ends
        // the call. The other two wait for a death to start the routine again.
        if (!point) {
            ob::log::info("No spawn Point Found");
            return;
        }
        // The helper's data, the parent and the pose are set while the copy is inactive, so it is
        // at its point and knows its target when it is activated.
        SpawnHelper& helper = zombie->addComponent<SpawnHelper>();
        helper.Initialize(Target.get(), _currentWave, point, this);
        zombie->transform().setParent(point, false);
        zombie->transform().setLocalPosition(glm::vec3(0.0f));
        zombie->transform().setLocalRotation(kUnrotated);
        zombie->setActive(true);
        ++_currentWaveTotalZombies;
    }
}

// The returned point is already reserved. The caller must place a zombie there, since the count
// falls only through DetachFromWave or at the wave's end.
ob::Transform* WaveSpawner::DetermineSpawnPoint() {
    const ob::Transform* target = Target.get();
    if (!target) return nullptr;
    for (WaveSpawnPoint& p : _SpawnPoints) {
        ob::Transform* at = p.SpawnPoint.get();
        if (!at || p.currentlySpawned >= p.maxAllowed) continue;
        // Measured against the target's present position, so the usable points change as it moves.
        if (glm::distance(at->position(), target->position()) > maxSpawnDistance) continue;
        ++p.currentlySpawned;
        return at;
    }
    return nullptr;
}

void WaveSpawner::showBanner(std::string text) {
    if (WavesHUD) startRoutine(WaveUIText(std::move(text)));
}

ob::Routine WaveSpawner::WaveUIText(std::string text) {
    ob::ui::CanvasGroup* group = WavesHUD.get();
    if (!group) co_return;
    if (auto* label = group->gameObject().getComponentInChildren<ob::ui::Text>(true)) label->text = text;
    float elapsed = 0.0f;
    while (elapsed < kBannerFadeSeconds) {
        // The group is looked up again after each wait, as it may be gone by then.
        if (!(group = WavesHUD.get())) co_return;
        // Blends from the present alpha, not from a fixed 0, so a banner that is partly visible
        // does not jump. Halfway through, at 0.1 s, a step closes half of the remaining gap. The
        // weight stays below 1, which is why the exact value is set after the loop.
        group->alpha = glm::mix(group->alpha, 1.0f, elapsed / kBannerFadeSeconds);
        elapsed += ob::gameTime().deltaTime;
        co_await ob::nextFrame();
    }
    if (!(group = WavesHUD.get())) co_return;
    group->alpha = 1.0f;
    co_await ob::seconds(UIDuration);
    elapsed = 0.0f;
    while (elapsed < kBannerFadeSeconds) {
        if (!(group = WavesHUD.get())) co_return;
        group->alpha = glm::mix(group->alpha, 0.0f, elapsed / kBannerFadeSeconds);
        elapsed += ob::gameTime().deltaTime;
        co_await ob::nextFrame();
    }
    if ((group = WavesHUD.get())) group->alpha = 0.0f;
}

void WaveSpawner::registerType() {
    ob::registerComponent<WaveSpawner>("WaveSpawner")
        .field("Target", &WaveSpawner::Target)
        .field("maxSpawnDistance", &WaveSpawner::maxSpawnDistance)
        .field("UIDuration", &WaveSpawner::UIDuration)
        .field("WaveStartDelay", &WaveSpawner::WaveStartDelay)
        .field("_Waves", &WaveSpawner::_Waves)
        .field("_SpawnPoints", &WaveSpawner::_SpawnPoints)
        .field("_soundProperties", &WaveSpawner::_soundProperties)
        .field("_currentWave", &WaveSpawner::_currentWave)
        .field("_currentWaveTotalZombies", &WaveSpawner::_currentWaveTotalZombies)
        .field("_delayTimer", &WaveSpawner::_delayTimer)
        .field("WavesHUD", &WaveSpawner::WavesHUD)
        .operation("InitializeWaves", &WaveSpawner::InitializeWaves)
        .operation("SpawnAllWaves", &WaveSpawner::SpawnAllWaves);
}

}  // namespace Zedra
