#pragma once
// The player's voice lines: now and then a short line when a zombie dies (and, for the package's
// pick-ups, when something is picked up), never over a line still playing.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class gc_PlayerDialoguesManager : public ob::Component {
public:
    enum class DialogueType { Pickup = 0, Kills = 1 };

    static ob::Ref<gc_PlayerDialoguesManager> Instance;
    bool enableDialogues = true;
    /// Chances 0..1 that a pick-up or a kill says a line.
    float pickupDialogueFrequency = 0.3f;
    float killsDialogueFrequency = 0.3f;
    float DialoguePitch = 1.0f;
    float DialogueVolume = 1.0f;
    std::vector<ob::Ref<ob::AudioClip>> PickupDialoguesList;
    std::vector<ob::Ref<ob::AudioClip>> KillsDialoguesList;
    /// Added to the player's object at start.
    ob::Ref<ob::AudioSource> DialogueSource;

    void onCreate() override;
    /// Adds the voice source to the player controller's object.
    void onStart() override;
    /// A kill line, with the kill-line chance.
    void PlayKillsDialogue();
    /// A line of that type with its chance, when voice lines are on.
    void PlayDialogueClip(DialogueType type);

    static void registerType();

private:
    void playLine(float chance, const std::vector<ob::Ref<ob::AudioClip>>& clips);
};
