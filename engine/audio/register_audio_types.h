#pragma once
// Makes the audio types known to the registry, so scene data can use them:
//   components AudioSource (clip, volume, pitch, loop, playOnAwake, mute, spatialBlend, minDistance,
//   maxDistance; operations Play, Stop, Pause, UnPause) and AudioListener; the asset type AudioClip,
//   whose synthesised instances live at "audio/<name>" once an AudioSystem has installed them.

namespace ob {

/// Registers the audio types once; later calls do nothing.
void registerAudioTypes();

}  // namespace ob
