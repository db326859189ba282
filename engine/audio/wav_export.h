#pragma once
// Writing clips as WAV files, for listening to what the synthesiser makes (`outbreak --export-sounds DIR`).
#include <string>

#include "engine/audio/audio_clip.h"

namespace ob {

/// Writes one buffer as a canonical 16-bit PCM WAV file (44-byte header). False, logged, on failure.
bool writeWav(const std::string& path, const PcmBuffer& pcm);

/// Synthesises every recipe handed over (clip_library.h) and writes each as "<dir>/<name>.wav", creating
/// dir if needed. Returns false (each failure logged) when the directory cannot be made or any file
/// cannot be written.
bool exportSounds(const std::string& dir);

}  // namespace ob
