// The game's 40 synthesised clips: name, channels, length, level, noise seed, generator and a one-line
// makeup. Scene data and game code name them by these names ("audio/<name>"); the lengths are what the
// generators make, so the null device times a clip right without making it.
#include "engine/audio/clip_recipe.h"
#include "game/content/game_content.h"
#include "game/content/synth_clips.h"

namespace content {

std::vector<ob::ClipRecipe> gameClipRecipes() {
    using ob::synth::Noise;
    // clang-format off
    return {
        {"shot_handgun", 1, 0.55f, 0.95f, 101, shotHandgun,
         "bright noise crack, falling low-pass blast, 170→60 Hz thump, short tail, echo, slide clack"},
        {"shot_m14", 1, 1.0f, 0.97f, 102, shotM14,
         "heaviest blast and crack, 130→38 Hz thump, long rolling tail and late echo, hard drive"},
        {"shot_ak", 1, 0.75f, 0.96f, 103, shotAk,
         "punchy mid blast, 150→48 Hz thump, rattling four-partial action, medium tail"},
        {"shot_smg", 1, 0.32f, 0.9f, 104, shotSmg,
         "short light crack and blast, 210→85 Hz thump, quick tail for rapid fire"},
        {"shot_tail", 1, 1.1f, 0.8f, 110, shotTail,
         "what walls return of a shot: dull low-passed blast, a duller repeat 0.13 s on, dying rumble"},
        {"empty_click", 1, 0.16f, 0.7f, 105, emptyClick,
         "dry three-partial metal tick, then the trigger's smaller reset tick"},
        {"reload", 1, 1.35f, 0.8f, 106, reload,
         "release click, magazine slide-out scrape, seating knock and catch, charging handle pull and slam"},
        {"equip", 1, 0.6f, 0.75f, 107, equip,
         "cloth whoosh and hand rustle, then a metal clack and a small click"},
        {"melee_swing", 1, 0.45f, 0.8f, 108, meleeSwing,
         "two band-passed noise whooshes, centre rising and falling, high over low"},
        {"melee_hit", 1, 0.45f, 0.9f, 109, meleeHit,
         "120→45 Hz body thud, wet band-passed slap, bone-crack grains, saturated"},
        {"zombie_groan_1", 1, 1.75f, 0.85f, 201, [](Noise& n) { return zombieGroan(n, 0); },
         "low (60-92 Hz) rough voice, formants oo→ah scaled 0.8, growl and breath, slow swell"},
        {"zombie_groan_2", 1, 1.45f, 0.85f, 202, [](Noise& n) { return zombieGroan(n, 1); },
         "rattling growl uh→oh at 72-95 Hz with a wet gurgling afterthought"},
        {"zombie_groan_3", 1, 1.95f, 0.85f, 203, [](Noise& n) { return zombieGroan(n, 2); },
         "two breaths of moaning, eh→ah then ah→oo, the second falling to 52 Hz"},
        {"zombie_bite_1", 1, 0.7f, 0.9f, 211, [](Noise& n) { return zombieBite(n, 0); },
         "snarl uh→ah rising to 165 Hz, teeth snap, wet crunch of flesh"},
        {"zombie_bite_2", 1, 0.6f, 0.9f, 212, [](Noise& n) { return zombieBite(n, 1); },
         "quicker higher snarl eh→ah, two snaps of the jaw with crunches"},
        {"zombie_bite_3", 1, 0.8f, 0.9f, 213, [](Noise& n) { return zombieBite(n, 2); },
         "lunging roar oh→ah, late snap and a long wet crunch"},
        {"zombie_hurt_1", 1, 0.56f, 0.85f, 221, [](Noise& n) { return zombieHurt(n, 0); },
         "flesh impact, then a shaky pained howl eh→ah 130→210→95 Hz"},
        {"zombie_hurt_2", 1, 0.6f, 0.85f, 222, [](Noise& n) { return zombieHurt(n, 1); },
         "flesh impact, then a higher yelp ah→uh peaking at 240 Hz"},
        {"zombie_hurt_3", 1, 0.72f, 0.85f, 223, [](Noise& n) { return zombieHurt(n, 2); },
         "flesh impact, then a groaning howl uh→oo sinking to 70 Hz"},
        {"footstep_slow", 1, 0.32f, 0.6f, 301, footstepSlow,
         "soft heel thump and grit crunch, lighter toe crunch 0.1 s later"},
        {"footstep_fast", 1, 0.24f, 0.65f, 302, footstepFast,
         "harder running strike with denser grit, quick toe roll-off"},
        {"footstep_concrete", 1, 0.26f, 0.6f, 311, footstepConcrete,
         "hard heel click and dry scuff on paving, hardly any grit, the toe's tap 0.09 s later"},
        {"footstep_metal", 1, 0.32f, 0.6f, 309, footstepMetal,
         "dull boot thump on sheet metal with a short hollow four-partial ring"},
        {"footstep_wood", 1, 0.3f, 0.6f, 310, footstepWood,
         "low hollow board knock, a little scuff, the heel's softer knock after"},
        {"jump", 1, 0.4f, 0.6f, 303, jump,
         "push-off scuff, short breathy \"hup\" voice, cloth whoosh"},
        {"land", 1, 0.45f, 0.75f, 304, land,
         "heavy 80→38 Hz thud, two-foot grit crunch, cloth, small grunt"},
        {"player_hit", 1, 0.5f, 0.85f, 305, playerHit,
         "body blow thud and slap, then a grunt ah→uh 150-175 Hz"},
        {"player_death", 1, 2.2f, 0.85f, 306, playerDeath,
         "long breaking cry ah→oh 225→85 Hz with vibrato, last breath, body falling twice"},
        {"kill_line_1", 1, 0.6f, 0.8f, 307, [](Noise& n) { return killLine(n, 0); },
         "short satisfied \"hah\" ah→uh peaking at 190 Hz, then a breath out"},
        {"kill_line_2", 1, 0.7f, 0.8f, 308, [](Noise& n) { return killLine(n, 1); },
         "two syllables \"yeah-heh\", eh→ah rising to 185 Hz, then a falling breathy eh→uh"},
        {"button_click", 1, 0.1f, 0.5f, 401, buttonClick,
         "short 1.8 kHz bell tick with a noise transient"},
        {"button_complete", 1, 0.6f, 0.55f, 402, buttonComplete,
         "two bell notes rising a fifth, C6 then G6"},
        {"button_failed", 1, 0.45f, 0.55f, 403, buttonFailed,
         "two filtered square buzzes falling a tritone, B-flat3 to F-sharp3"},
        {"wave_start", 1, 2.4f, 0.85f, 404, waveStart,
         "reversed-cymbal swell, three war-drum hits, dark A minor brass stab with rumble"},
        {"wave_end", 1, 2.0f, 0.7f, 405, waveEnd,
         "soft C major pad with a rising G-C-E bell arpeggio"},
        {"wave_finish", 1, 3.0f, 0.85f, 406, waveFinish,
         "brass fanfare G-C-E climbing to a held G over C major, timpani hits"},
        {"mission_complete", 1, 4.0f, 0.85f, 407, missionComplete,
         "brass melody over C-F-G-C chords, bells and drum and cymbal on the final chord"},
        {"mission_failed", 1, 4.0f, 0.8f, 408, missionFailed,
         "slow falling brass line E-D-C-B-A over Am, F and low Am pads, dull drum"},
        {"menu_music", 2, 32.0f, 0.6f, 501, menuMusic,
         "32 s A minor loop at 120 bpm: saw pads, plucked bass pulse, heartbeat kick, snare and hats, "
         "echoing bell tune, dark wind (stereo)"},
        {"chase_music", 2, 8.0f, 0.55f, 502, chaseMusic,
         "8 s A minor loop at 120 bpm under a chase: racing lub-dub heartbeat, eighth-note plucked bass, "
         "dark pad (stereo)"},
    };
    // clang-format on
}

}  // namespace content
