/*
 * Turns clips into WAV files. writeWav builds the whole file in memory, header first and samples
 * after it, and writes it in one call. exportSounds prepares the folder, synthesises the recipes
 * and passes each clip to writeWav, going on to the next clip when one fails.
 */
#include "engine/audio/wav_export.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/audio/clip_library.h"
#include "engine/core/log.h"

namespace ob {

namespace {

// Shifts put the low byte first on any host: 0x1234 becomes 34 12. Bits above the lowest 16 are
// dropped, which put32 relies on for its halves.
void put16(std::string& out, uint32_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char((v >> 8) & 0xff));
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

}  // namespace

bool writeWav(const std::string& path, const PcmBuffer& pcm) {
    const uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
    const uint32_t blockAlign = uint32_t(pcm.channels * 2);
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // The RIFF size leaves out its own 8-byte chunk header, hence 36 and not 44. A mono clip of
    // 1000 samples has 2000 data bytes, so this field holds 2036 and the file is 2044 bytes long.
    put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(bytes, 16);  // fmt chunk size
    put16(bytes, 1);   // PCM
    put16(bytes, uint32_t(pcm.channels));
    put32(bytes, uint32_t(pcm.sampleRate));
    put32(bytes, uint32_t(pcm.sampleRate) * blockAlign);
    put16(bytes, blockAlign);
    put16(bytes, 16);  // bits per sample
    bytes += "data";
    put32(bytes, dataBytes);
    // WAV is little-endian whatever the machine is.
    for (int16_t s : pcm.samples) put16(bytes, uint16_t(s));

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        log::error("cannot write \"", path, "\"");
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close counts as a failure because
    // buffered bytes may only reach the disk then.
    if (std::fclose(f) != 0 || !ok) {
        log::error("writing \"", path, "\" failed");
        return false;
    }
    return true;
}

bool exportSounds(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A folder that already exists is no error to create_directories, so exporting again to the
    // same place works and overwrites files of the same name.
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        log::error("cannot make the sound export folder \"", dir, "\"", ec ? ": " + ec.message() : "");
        return false;
    }
    bool ok = true;
    const std::vector<std::shared_ptr<const PcmBuffer>> clips = synthesiseAll(clipRecipes());
    for (const auto& pcm : clips)
        ok = writeWav((std::filesystem::path(dir) / (pcm->name + ".wav")).string(), *pcm) && ok;
    if (ok) log::info("wrote ", clips.size(), " sounds to \"", dir, "\"");
    return ok;
}

}  // namespace ob
