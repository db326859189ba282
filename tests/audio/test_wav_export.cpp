// Exporting the synthesised clips as WAV files for listening.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/clip_library.h"
#include "engine/audio/synth_dsp.h"
#include "engine/audio/wav_export.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;

// Goes through uint8_t because char may be signed, and a byte of 0x80 or more would then spread
// its sign over the higher bits. 44100 is stored as 44 AC 00 00 and reads back as 0xAC44. The
// caller must make sure that four bytes exist at the offset.
uint32_t le32(const std::vector<char>& b, std::size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::vector<char>& b, std::size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Gives each test a folder path of its own process and removes it afterwards. The constructor only
// builds the path: the export test relies on the folder being absent, and the failure test creates
// it itself.
class WavExport : public ::testing::Test {
protected:
    WavExport() : dir(fs::temp_directory_path() / ("ob_wav_" + std::to_string(::getpid()))) {}
    // remove_all accepts a path that does not exist, so a test that wrote nothing also ends
    // cleanly.
    ~WavExport() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(WavExport, WritesEveryRecipesClipAsA16BitPcmWav) {
    std::vector<ob::ClipRecipe> recipes(2);
    recipes[0] = {.name = "hum",
                  .seconds = 0.2f,
                  .make =
                      [](ob::synth::Noise&) {
                          ob::synth::Mono out(8820);
                          ob::synth::SineOsc osc;
                          for (float& s : out) s = osc.next(220.0f);
                          return out;
                      },
                  .makeup = "a low sine"};
    // Stereo samples are interleaved, so 8820 values are 4410 frames, or 0.1 s at 44100 Hz. The
    // mono recipe above needs the same 8820 values for 0.2 s.
    recipes[1] = {.name = "hiss",
                  .channels = 2,
                  .seconds = 0.1f,
                  .seed = 3,
                  .make =
                      [](ob::synth::Noise& n) {
                          ob::synth::Mono out(8820);
                          for (float& s : out) s = n.white();
                          return out;
                      },
                  .makeup = "white noise"};
    ob::setClipRecipes(recipes);
    ASSERT_TRUE(ob::exportSounds((dir / "sounds").string())) << "the folder is made when missing";
    ob::setClipRecipes({});
    for (const ob::ClipRecipe& recipe : recipes) {
        // Synthesised again for the comparison, which works because a recipe with the same seed
        // gives the same samples.
        const auto clip = ob::synthesise(recipe);
        SCOPED_TRACE(clip->name);
        std::ifstream in(dir / "sounds" / (clip->name + ".wav"), std::ios::binary);
        ASSERT_TRUE(in);
        const std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
        // Stops the test on a short file, since the header fields below are read at fixed offsets
        // up to byte 43.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::string(b.data(), 4), "RIFF");
        // The RIFF size leaves out the 8 bytes of the tag and of the size field itself.
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.data() + 8, 8), "WAVEfmt ");
        EXPECT_EQ(le32(b, 16), 16u);
        EXPECT_EQ(le16(b, 20), 1) << "PCM";
        EXPECT_EQ(le16(b, 22), clip->channels);
        EXPECT_EQ(le32(b, 24), uint32_t(clip->sampleRate));
        // For the stereo clip this is 44100 * 2 * 2 = 176400 bytes a second, with a block of 4
        // bytes.
        EXPECT_EQ(le32(b, 28), uint32_t(clip->sampleRate * clip->channels * 2)) << "byte rate";
        EXPECT_EQ(le16(b, 32), clip->channels * 2) << "block align";
        EXPECT_EQ(le16(b, 34), 16) << "bits per sample";
        EXPECT_EQ(std::string(b.data() + 36, 4), "data");
        ASSERT_EQ(le32(b, 40), clip->samples.size() * 2);
        // Fatal like the check before it, because the loop below indexes the file by the clip's
        // sample count.
        ASSERT_EQ(b.size(), 44 + clip->samples.size() * 2);
        for (std::size_t i : {std::size_t(0), clip->samples.size() / 2, clip->samples.size() - 1})
            EXPECT_EQ(int16_t(le16(b, 44 + 2 * i)), clip->samples[i]) << "sample " << i;
    }
}

TEST_F(WavExport, UnwritableFolderFailsWithAMessage) {
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so a regular file now stands where
    // the export needs a folder. Creating a folder beneath it fails whatever the user's
    // permissions.
    std::ofstream(dir / "plain-file") << "x";
    ob::log::Capture capture;
    EXPECT_FALSE(ob::exportSounds((dir / "plain-file" / "sounds").string()));
    EXPECT_TRUE(capture.contains("plain-file"));
}

}  // namespace
