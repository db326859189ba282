/*
 * Goes through the game's types area by area, letting each describe itself to the registry. Most
 * lines are one type's own registerType; game status, zombies and the player have a function that
 * registers their group. The sounds and sprites go in before the first type. Some types are placed
 * by dependency or sharing rather than by topic, so check the neighbouring lines before moving a
 * call. A new type belongs in the block of its area, below the guard.
 */
#include "game/register_game_types.h"

#include "engine/reflect/registry.h"
#include "game/ads/ad_initialization.h"
#include "game/ads/ads_manager.h"
#include "game/ads/gdpr_script.h"
#include "game/ads/rate_us_handler.h"
#include "game/content/game_content.h"
#include "game/events/game_event.h"
#include "game/events/game_event_listner.h"
#include "game/events/game_events_manager.h"
#include "game/events/game_play_events_manager.h"
#include "game/frontend/audio_data.h"
#include "game/frontend/boot_front_door.h"
#include "game/frontend/destroy_me.h"
#include "game/frontend/graphics_settings.h"
#include "game/frontend/load_level_splash_script.h"
#include "game/frontend/loading_handler.h"
#include "game/frontend/main_menu_audio_manager.h"
#include "game/frontend/mission_objectives_manager.h"
#include "game/frontend/mission_selection_cs.h"
#include "game/frontend/null_the_parent.h"
#include "game/frontend/privacy_policy_manager.h"
#include "game/frontend/random_pos_zombies_generator.h"
#include "game/frontend/random_tips.h"
#include "game/frontend/set_me_false.h"
#include "game/frontend/simple_camera_rotation.h"
#include "game/frontend/simple_rotation.h"
#include "game/frontend/stars_appear_animation.h"
#include "game/frontend/translate_in_axis.h"
#include "game/frontend/volume_manager_music.h"
#include "game/frontend/volume_manager_sound.h"
#include "game/level/enemy_death_score_updater.h"
#include "game/level/game_over.h"
#include "game/level/game_score.h"
#include "game/level/level_area.h"
#include "game/level/level_control.h"
#include "game/level/level_lighting.h"
#include "game/level/missions_data.h"
#include "game/level/mode_selection_manager.h"
#include "game/level/zombies_data_manager.h"
#include "game/player/register_player_types.h"
#include "game/player/surface_steps.h"
#include "game/screens/back_key.h"
#include "game/screens/banner_keyframes.h"
#include "game/screens/game_gui_assigner.h"
#include "game/screens/game_gui_manager.h"
#include "game/screens/game_status.h"
#include "game/screens/gameplay_gui_assigner.h"
#include "game/screens/gui_events_caller.h"
#include "game/screens/hit_marker.h"
#include "game/waves/spawn_helper.h"
#include "game/waves/wave_records.h"
#include "game/waves/wave_spawner.h"
#include "game/zombie/register_zombie_types.h"

void registerGameTypes() {
    // The guard stands ahead of the content registration too, so a repeated call skips the sounds
    // and sprites as well as the types. Anything added above it would run on each call.
    if (!ob::Registry::instance().firstTime("game")) return;
    // The sounds and sprites scene data names.
    content::registerGameContent();

    // Events.
    GameEvent::registerType();
    GameEventListner::registerType();
    GameEventsManager::registerType();
    GamePlayEventsManager::registerType();

    // Screens.
    registerGameStatus();
    GameGUI_Manager::registerType();
    GUI_EventsCaller::registerType();
    GameGUI_Assigner::registerType();
    BackKey::registerType();
    GameplayGUI_Assigner::registerType();
    Gameplay_EventsCaller::registerType();
    AnimationEvent::registerType();
    AnimationsEventManager::registerType();
    BannerKeyframes::registerType();

    // Level session.
    ZombiesDataManager::ZombiesPosData::registerType();
    // The nested ZombiesPosData record is described just before the manager that owns it.
    // MissionSelection_CS and its LevelProperties follow the same order.
    ZombiesDataManager::registerType();
    MissionsData::registerType();
    LevelControl::registerType();
    ModeSelectionManager::registerType();
    EnemyDeathScoreUpdater::registerType();
    GameScore::registerType();
    GameOver::registerType();

    // Zombies (the surface step table is the player's too).
    SurfaceStepSFX::registerType();
    // Must stay above LevelArea, which names types this call registers.
    registerZombieTypes();
    LevelArea::registerType();  // after the zombie types: it names their patrol paths

    // Survival waves.
    Zedra::Wave::registerType();
    // The wave types are listed ahead of WaveSpawner, in the same parts-first order as the nested
    // records elsewhere in this function.
    Zedra::WaveSpawnPoint::registerType();
    Zedra::WaveSoundProperties::registerType();
    Zedra::SpawnHelper::registerType();
    Zedra::WaveSpawner::registerType();

    // Front end.
    NullTheParent::registerType();
    TranslateInAxis::registerType();
    DestroyMe::registerType();
    Zedra::SimpleRotation::registerType();
    Zedra::SimpleCameraRotation::registerType();
    // Boot, loading, selection screens, volumes.
    LoadLevel_splashScript::registerType();
    BootFrontDoor::registerType();
    PrivacyPolicyManager::registerType();
    LoadingHandler::registerType();
    RandomTips::registerType();
    SetMeFalse::registerType();
    StarsAppearAnimation::registerType();
    MissionSelection_CS::LevelProperties::registerType();
    // Follows its nested LevelProperties record, registered on the line above.
    MissionSelection_CS::registerType();
    MissionsObjectives::registerType();
    MissionObjectivesManager::registerType();
    // This is the ZombiesPosData at global scope. The one in the level session block is nested in
    // ZombiesDataManager, so each needs its own call and neither line replaces the other.
    ZombiesPosData::registerType();
    RandomPosZombiesGenerator::registerType();
    VolumeManagerMusic::registerType();
    VolumeManagerSound::registerType();
    GraphicsSettings::registerType();
    // HitMarker is declared among the screens and the lighting among the level code, though both
    // are registered in this block. Look here before adding a second call for them elsewhere.
    HitMarker::registerType();
    LevelSky::registerType();
    LevelLighting::registerType();
    Vantor::AudioData::registerType();
    Vantor::MainMenuAudioManager::registerType();

    // Player.
    registerPlayerTypes();

    // Ads.
    AdInitialization::registerType();
    AdsManager::registerType();
    GDPRScript::registerType();
    RateUsHandler::registerType();
}
