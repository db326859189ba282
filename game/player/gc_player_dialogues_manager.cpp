/*
 * Plays a random voice clip from the list for the event, through one audio source created at
 * start. PlayKillsDialogue and PlayDialogueClip choose the chance and the list, and playLine makes
 * the roll, picks the clip and plays it. Until onStart has made the source, playLine returns
 * without a sound.
 */
#include "game/player/gc_player_dialogues_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/reflect/registry.h"
#include "game/player/vantor_fps_controller.h"

ob::Ref<gc_PlayerDialoguesManager> gc_PlayerDialoguesManager::Instance;

void gc_PlayerDialoguesManager::onCreate() { Instance = this; }

void gc_PlayerDialoguesManager::onStart() {
    VantorFPSController* player = VantorFPSController::Instance.get();
    // Without a player controller the source goes on this component's own object. Pitch and volume
    // are copied now, so later changes to the fields do not reach the source.
    ob::GameObject& owner = player ? player->gameObject() : gameObject();
    ob::AudioSource& source = owner.addComponent<ob::AudioSource>();
    source.pitch = DialoguePitch;
    source.volume = DialogueVolume;
    DialogueSource = &source;
}

void gc_PlayerDialoguesManager::PlayKillsDialogue() { playLine(killsDialogueFrequency, KillsDialoguesList); }

void gc_PlayerDialoguesManager::PlayDialogueClip(DialogueType type) {
    if (!enableDialogues) return;
    if (type == DialogueType::Kills)
        PlayKillsDialogue();
    else
        playLine(pickupDialogueFrequency, PickupDialoguesList);
}

void gc_PlayerDialoguesManager::playLine(float chance, const std::vector<ob::Ref<ob::AudioClip>>& clips) {
    // With a chance of 0.3 a roll of 0.25 goes on and 0.4 stays silent. The roll comes first, so
    // an empty list still uses up one random number.
    if (ob::gameRandom().range(0.0f, 1.0f) > chance || clips.empty()) return;
    ob::AudioClip* clip = clips[std::size_t(ob::gameRandom().range(0, int(clips.size())))].get();
    ob::AudioSource* source = DialogueSource.get();
    // A line that finds the source busy is dropped, not queued.
    if (!source || !clip || source->isPlaying()) return;
    source->playOneShot(clip, 1.0f);
}

void gc_PlayerDialoguesManager::registerType() {
    ob::registerComponent<gc_PlayerDialoguesManager>("gc_PlayerDialoguesManager")
        .field("enableDialogues", &gc_PlayerDialoguesManager::enableDialogues)
        .field("pickupDialogueFrequency", &gc_PlayerDialoguesManager::pickupDialogueFrequency)
        .field("killsDialogueFrequency", &gc_PlayerDialoguesManager::killsDialogueFrequency)
        .field("DialoguePitch", &gc_PlayerDialoguesManager::DialoguePitch)
        .field("DialogueVolume", &gc_PlayerDialoguesManager::DialogueVolume)
        .field("PickupDialoguesList", &gc_PlayerDialoguesManager::PickupDialoguesList)
        .field("KillsDialoguesList", &gc_PlayerDialoguesManager::KillsDialoguesList)
        .operation("PlayKillsDialogue", &gc_PlayerDialoguesManager::PlayKillsDialogue);
}
