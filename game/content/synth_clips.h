#pragma once
// The generators behind each of the game's synthesised clips (private to game/content). Each returns its
// samples at synth::kRate (mono, or interleaved stereo where the clip table says so), before
// normalisation, and exactly as long as the table says.
#include "engine/audio/synth_dsp.h"

namespace content {

using ob::synth::Mono;
using ob::synth::Noise;

// synth_weapons.cpp
Mono shotTail(Noise& noise);
Mono shotHandgun(Noise& noise);
Mono shotM14(Noise& noise);
Mono shotAk(Noise& noise);
Mono shotSmg(Noise& noise);
Mono emptyClick(Noise& noise);
Mono reload(Noise& noise);
Mono equip(Noise& noise);
Mono meleeSwing(Noise& noise);
Mono meleeHit(Noise& noise);

// synth_zombie.cpp: variant is 0, 1 or 2
Mono zombieGroan(Noise& noise, int variant);
Mono zombieBite(Noise& noise, int variant);
Mono zombieHurt(Noise& noise, int variant);

// synth_player.cpp
Mono footstepSlow(Noise& noise);
Mono footstepFast(Noise& noise);
Mono footstepConcrete(Noise& noise);
Mono footstepMetal(Noise& noise);
Mono footstepWood(Noise& noise);
Mono jump(Noise& noise);
Mono land(Noise& noise);
Mono playerHit(Noise& noise);
Mono playerDeath(Noise& noise);
Mono killLine(Noise& noise, int variant);

// synth_chase.cpp
Mono chaseMusic(Noise& noise);

// synth_ui.cpp
Mono buttonClick(Noise& noise);
Mono buttonComplete(Noise& noise);
Mono buttonFailed(Noise& noise);
Mono waveStart(Noise& noise);
Mono waveEnd(Noise& noise);
Mono waveFinish(Noise& noise);
Mono missionComplete(Noise& noise);
Mono missionFailed(Noise& noise);

// synth_music.cpp: interleaved stereo whose last sample runs on into the first.
Mono menuMusic(Noise& noise);

}  // namespace content
