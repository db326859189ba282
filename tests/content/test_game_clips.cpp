// The game's synthesised clips: the set scene data names, made the same every time, as long as their
// recipes say, and each one shaped like a usable sound (heard, not clipped, a sensible length, no click
// at either end).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/audio/clip_recipe.h"
#include "game/content/game_content.h"

namespace {

using Clips = std::vector<std::shared_ptr<const ob::PcmBuffer>>;

/// The whole set, made once for the file's tests.
const Clips& gameClips() {
    // Built on the first call and kept until the program ends, so the tests pay for the synthesis
    // once and pointers into the set stay valid.
    static const Clips clips = ob::synthesiseAll(content::gameClipRecipes());
    return clips;
}

uint64_t hashOf(const Clips& clips) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over names, formats and samples
    // Mixes whole values and not single bytes, and each result depends on all the values before
    // it, so swapped clips or samples change the hash too.
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const auto& c : clips) {
        for (char ch : c->name) mix(uint8_t(ch));
        mix(uint64_t(c->channels));
        mix(uint64_t(c->sampleRate));
        // The cast to uint16_t keeps a negative sample to its 16 bits: -1 is mixed as 65535.
        for (int16_t s : c->samples) mix(uint16_t(s));
    }
    return h;
}

// Returns null for an unknown name. The comparisons further down use the result directly and so
// depend on the names being in the set.
const ob::PcmBuffer* clipNamed(const std::string& name) {
    for (const auto& c : gameClips())
        if (c->name == name) return c.get();
    return nullptr;
}

// Dividing by 32768 maps the lowest sample, -32768, to exactly -1. The index counts interleaved
// values, so for a stereo clip it is not a frame number.
float sampleAt(const ob::PcmBuffer& c, std::size_t i) { return float(c.samples[i]) / 32768.0f; }

// Sums in double, since the squares of a long clip outgrow an int. Both channels of a stereo clip
// go into one level, and the clip must not be empty.
float rmsOf(const ob::PcmBuffer& c) {
    double sum = 0.0;
    for (int16_t s : c.samples) sum += double(s) * s;
    return float(std::sqrt(sum / double(c.samples.size()))) / 32768.0f;
}

TEST(GameClips, SameBytesEveryTime) {
    // One side is made afresh and the other is the kept set, so two separate runs of the
    // generators are compared.
    EXPECT_EQ(hashOf(ob::synthesiseAll(content::gameClipRecipes())), hashOf(gameClips()));
}

TEST(GameClips, EachRecipeSaysHowLongItsGeneratorRuns) {
    // The null device times clips by the recipe alone: a length shorter than what the generator makes
    // would cut the sound, a longer one would pad it with silence that still counts as playing.
    for (const ob::ClipRecipe& recipe : content::gameClipRecipes()) {
        // Calls the generator directly with the recipe's own seed. Going through synthesise()
        // would hide a wrong length, because that cuts or pads the result to fit the recipe.
        ob::synth::Noise noise(recipe.seed);
        EXPECT_EQ(recipe.make(noise).size(), std::size_t(ob::recipeFrames(recipe) * recipe.channels))
            << recipe.name;
    }
}

TEST(GameClips, EveryClipTheGameNamesExists) {
    std::vector<std::string> expected = {"shot_handgun",
                                         "shot_m14",
                                         "shot_ak",
                                         "shot_smg",
                                         "empty_click",
                                         "reload",
                                         "equip",
                                         "melee_swing",
                                         "melee_hit",
                                         "footstep_slow",
                                         "footstep_fast",
                                         "jump",
                                         "land",
                                         "player_hit",
                                         "player_death",
                                         "button_click",
                                         "button_complete",
                                         "button_failed",
                                         "wave_start",
                                         "wave_end",
                                         "wave_finish",
                                         "mission_complete",
                                         "mission_failed",
                                         "menu_music",
                                         "kill_line_1",
                                         "kill_line_2",
                                         "chase_music",
                                         "footstep_metal",
                                         "footstep_wood",
                                         "footstep_concrete",
                                         "shot_tail"};
    // Adds nine names, three variants for each of three families, to the 31 above, which makes 40.
    for (const char* family : {"zombie_groan_", "zombie_bite_", "zombie_hurt_"})
        for (int v = 1; v <= 3; ++v) expected.push_back(family + std::to_string(v));
    for (const std::string& name : expected) EXPECT_NE(clipNamed(name), nullptr) << name;
    // The loop above finds missing clips and this finds extra ones: a new recipe fails here until
    // its name is added to the list.
    EXPECT_EQ(gameClips().size(), expected.size()) << "every clip is listed above";
    for (const ob::ClipRecipe& r : content::gameClipRecipes()) EXPECT_FALSE(r.makeup.empty()) << r.name;
}

TEST(GameClips, VariantsSoundDifferent) {
    for (const char* family : {"zombie_groan_", "zombie_bite_", "zombie_hurt_"})
        for (int a = 1; a <= 3; ++a)
            for (int b = a + 1; b <= 3; ++b)
                EXPECT_NE(clipNamed(family + std::to_string(a))->samples,
                          clipNamed(family + std::to_string(b))->samples)
                    << family << a << " and " << b;
}

// The allowed length, in seconds and with both ends included, for clips whose names start with the
// prefix. Specific prefixes must stand before the empty one, which matches every name.
struct LengthRule {
    const char* prefix;
    float minSeconds, maxSeconds;
};
// First match wins.
constexpr LengthRule kLengths[] = {
    {"shot_", 0.2f, 1.2f},        {"empty_click", 0.05f, 0.3f}, {"button_click", 0.03f, 0.3f},
    {"footstep_", 0.1f, 0.5f},    {"zombie_", 0.3f, 2.5f},      {"menu_music", 20.0f, 40.0f},
    {"chase_music", 4.0f, 16.0f}, {"mission_", 2.0f, 6.0f},     {"", 0.1f, 4.0f},
};

TEST(GameClips, EveryClipIsHeardUnclippedAndASensibleLength) {
    for (const auto& clip : gameClips()) {
        SCOPED_TRACE(clip->name);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_EQ(clip->channels, clip->name.ends_with("_music") ? 2 : 1);
        // rfind with position 0 matches only at the start of the name. "button_complete" matches
        // none of the specific prefixes and falls to the last rule, 0.1 to 4 s. That last rule
        // also means the search always finds something, so the result can be used without a check.
        const LengthRule* rule =
            std::find_if(std::begin(kLengths), std::end(kLengths),
                         [&](const LengthRule& r) { return clip->name.rfind(r.prefix, 0) == 0; });
        EXPECT_GE(clip->seconds(), rule->minSeconds);
        EXPECT_LE(clip->seconds(), rule->maxSeconds);

        EXPECT_GT(rmsOf(*clip), 0.02f) << "audible";
        // Counts samples within 67 steps of the 16-bit limit of 32767, so a clip that merely comes
        // close to full scale fails as well.
        const auto full = std::count_if(clip->samples.begin(), clip->samples.end(),
                                        [](int16_t s) { return s >= 32700 || s <= -32700; });
        EXPECT_EQ(full, 0) << "no sample at full scale";
        if (clip->name.ends_with("_music")) continue;  // a loop has no ends; see the seam test
        // No click at the edges: it rises from silence and has died away by its end.
        const std::size_t edge = std::size_t(0.005f * 44100.0f);
        // The loudest of the last 220 samples counts, not only the final one, since a wave may
        // pass through zero at the very end while it is still loud.
        float tail = 0.0f;
        for (std::size_t i = clip->samples.size() - edge; i < clip->samples.size(); ++i)
            tail = std::max(tail, std::fabs(sampleAt(*clip, i)));
        EXPECT_LT(std::fabs(sampleAt(*clip, 0)), 0.02f);
        EXPECT_LT(tail, 0.02f);
    }
}

TEST(GameClips, ShotsAreLoudAndShortAndTheMusicLongAndQuieter) {
    const ob::PcmBuffer* music = clipNamed("menu_music");
    for (const char* shot : {"shot_handgun", "shot_m14", "shot_ak", "shot_smg"}) {
        const ob::PcmBuffer* c = clipNamed(shot);
        // Compares the level over the whole clip, so a shot needs more than a loud first moment:
        // its quiet tail counts against it.
        EXPECT_GT(rmsOf(*c), rmsOf(*music)) << shot;
        EXPECT_GT(rmsOf(*c), rmsOf(*clipNamed("footstep_slow"))) << shot;
    }
    EXPECT_GT(clipNamed("shot_m14")->seconds(), clipNamed("shot_smg")->seconds())
        << "the rifle rolls on longer";
}

TEST(GameClips, TheMusicLoopsWithoutAClick) {
    for (const char* name : {"menu_music", "chase_music"}) {
        SCOPED_TRACE(name);
        const ob::PcmBuffer& music = *clipNamed(name);
        const std::size_t frames = std::size_t(music.frames());
        const std::size_t channels = std::size_t(music.channels);
        // Each channel is checked alone, because neighbouring values in the interleaved data
        // belong to different channels and their difference says nothing about a click.
        for (std::size_t ch = 0; ch < channels; ++ch) {
            std::vector<float> steps;
            for (std::size_t i = 1; i < frames; ++i)
                steps.push_back(
                    std::fabs(sampleAt(music, channels * i + ch) - sampleAt(music, channels * (i - 1) + ch)));
            // Puts the 99th percentile in its sorted place without sorting the rest. For 1000
            // steps that is index 990, so about one step in a hundred is larger.
            std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
            const float p99 = steps[steps.size() * 99 / 100];
            // The step that a loop adds, from the last frame back to the first. Measuring it
            // against the music's own steps needs no fixed limit and suits loud and quiet music
            // alike.
            const float seam = std::fabs(sampleAt(music, ch) - sampleAt(music, channels * (frames - 1) + ch));
            EXPECT_LE(seam, p99) << "channel " << ch
                                 << ": the jump from the last sample to the first is ordinary";
        }
        // And it does not fade to silence to hide the seam.
        double end = 0.0, start = 0.0;
        // 4410 frames are 0.1 s at 44100 Hz, taken over both channels.
        const std::size_t span = 4410 * channels;
        for (std::size_t i = 0; i < span; ++i) {
            start += std::fabs(sampleAt(music, i));
            // Walks backwards from the last sample while the line before walks forwards from the
            // first, so one loop measures both ends of the clip.
            end += std::fabs(sampleAt(music, music.samples.size() - 1 - i));
        }
        EXPECT_GT(start / double(span), 0.01);
        EXPECT_GT(end / double(span), 0.01);
    }
}

}  // namespace
