// The table of synthesised clips: name, channels, level, noise seed, generator and a one-line makeup.
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "engine/audio/clip_library.h"
#include "engine/audio/synth_clips.h"

namespace ob {

namespace {

using namespace synth;

/// Threads that synthesise at once, this one included.
constexpr unsigned kMaxSynthThreads = 4;

// One row of the clip table. Both string_views refer to literals, so they stay valid for the whole
// run.
struct Entry {
    std::string_view name;
    // 1 for mono, 2 when make returns interleaved stereo; only mono clips get the opening fade.
    int channels;
    /// Peak level after normalising: sets how loud the clip is against the others.
    float peak;
    // Different in each row, so clips do not share a noise sequence. Changing it changes the sound
    // of the clip.
    uint64_t seed;
    // Runs on any of the synthesis threads while other rows are being made, so a generator must
    // not write to state it shares with another.
    std::function<Mono(Noise&)> make;
    std::string_view makeup;
};

// Built on the first call and unchanged after that, so the worker threads can read it without a
// lock. Row order carries through: entry i of synthClipTable() describes buffer i of synthClips().
// The lambdas bind the variant number, 0 to 2, to give each generator the one signature that make
// expects.
const std::vector<Entry>& entries() {
    // clang-format off
    static const std::vector<Entry> table = {
        {"shot_handgun", 1, 0.95f, 101, shotHandgun,
         "bright noise crack, falling low-pass blast, 170→60 Hz thump, short tail, echo, slide clack"},
        {"shot_m14", 1, 0.97f, 102, shotM14,
         "heaviest blast and crack, 130→38 Hz thump, long rolling tail and late echo, hard drive"},
        {"shot_ak", 1, 0.96f, 103, shotAk,
         "punchy mid blast, 150→48 Hz thump, rattling four-partial action, medium tail"},
        {"shot_smg", 1, 0.9f, 104, shotSmg,
         "short light crack and blast, 210→85 Hz thump, quick tail for rapid fire"},
        {"empty_click", 1, 0.7f, 105, emptyClick,
         "dry three-partial metal tick, then the trigger's smaller reset tick"},
        {"reload", 1, 0.8f, 106, reload,
         "release click, magazine slide-out scrape, seating knock and catch, charging handle pull and slam"},
        {"equip", 1, 0.75f, 107, equip,
         "cloth whoosh and hand rustle, then a metal clack and a small click"},
        {"melee_swing", 1, 0.8f, 108, meleeSwing,
         "two band-passed noise whooshes, centre rising and falling, high over low"},
        {"melee_hit", 1, 0.9f, 109, meleeHit,
         "120→45 Hz body thud, wet band-passed slap, bone-crack grains, saturated"},
        {"zombie_groan_1", 1, 0.85f, 201, [](Noise& n) { return zombieGroan(n, 0); },
         "low (60-92 Hz) rough voice, formants oo→ah scaled 0.8, growl and breath, slow swell"},
        {"zombie_groan_2", 1, 0.85f, 202, [](Noise& n) { return zombieGroan(n, 1); },
         "rattling growl uh→oh at 72-95 Hz with a wet gurgling afterthought"},
        {"zombie_groan_3", 1, 0.85f, 203, [](Noise& n) { return zombieGroan(n, 2); },
         "two breaths of moaning, eh→ah then ah→oo, the second falling to 52 Hz"},
        {"zombie_bite_1", 1, 0.9f, 211, [](Noise& n) { return zombieBite(n, 0); },
         "snarl uh→ah rising to 165 Hz, teeth snap, wet crunch of flesh"},
        {"zombie_bite_2", 1, 0.9f, 212, [](Noise& n) { return zombieBite(n, 1); },
         "quicker higher snarl eh→ah, two snaps of the jaw with crunches"},
        {"zombie_bite_3", 1, 0.9f, 213, [](Noise& n) { return zombieBite(n, 2); },
         "lunging roar oh→ah, late snap and a long wet crunch"},
        {"zombie_hurt_1", 1, 0.85f, 221, [](Noise& n) { return zombieHurt(n, 0); },
         "flesh impact, then a shaky pained howl eh→ah 130→210→95 Hz"},
        {"zombie_hurt_2", 1, 0.85f, 222, [](Noise& n) { return zombieHurt(n, 1); },
         "flesh impact, then a higher yelp ah→uh peaking at 240 Hz"},
        {"zombie_hurt_3", 1, 0.85f, 223, [](Noise& n) { return zombieHurt(n, 2); },
         "flesh impact, then a groaning howl uh→oo sinking to 70 Hz"},
        {"footstep_slow", 1, 0.6f, 301, footstepSlow,
         "soft heel thump and grit crunch, lighter toe crunch 0.1 s later"},
        {"footstep_fast", 1, 0.65f, 302, footstepFast,
         "harder running strike with denser grit, quick toe roll-off"},
        {"jump", 1, 0.6f, 303, jump,
         "push-off scuff, short breathy \"hup\" voice, cloth whoosh"},
        {"land", 1, 0.75f, 304, land,
         "heavy 80→38 Hz thud, two-foot grit crunch, cloth, small grunt"},
        {"player_hit", 1, 0.85f, 305, playerHit,
         "body blow thud and slap, then a grunt ah→uh 150-175 Hz"},
        {"player_death", 1, 0.85f, 306, playerDeath,
         "long breaking cry ah→oh 225→85 Hz with vibrato, last breath, body falling twice"},
        {"button_click", 1, 0.5f, 401, buttonClick,
         "short 1.8 kHz bell tick with a noise transient"},
        {"button_complete", 1, 0.55f, 402, buttonComplete,
         "two bell notes rising a fifth, C6 then G6"},
        {"button_failed", 1, 0.55f, 403, buttonFailed,
         "two filtered square buzzes falling a tritone, B-flat3 to F-sharp3"},
        {"wave_start", 1, 0.85f, 404, waveStart,
         "reversed-cymbal swell, three war-drum hits, dark A minor brass stab with rumble"},
        {"wave_end", 1, 0.7f, 405, waveEnd,
         "soft C major pad with a rising G-C-E bell arpeggio"},
        {"wave_finish", 1, 0.85f, 406, waveFinish,
         "brass fanfare G-C-E climbing to a held G over C major, timpani hits"},
        {"mission_complete", 1, 0.85f, 407, missionComplete,
         "brass melody over C-F-G-C chords, bells and drum and cymbal on the final chord"},
        {"mission_failed", 1, 0.8f, 408, missionFailed,
         "slow falling brass line E-D-C-B-A over Am, F and low Am pads, dull drum"},
        {"menu_music", 2, 0.6f, 501, menuMusic,
         "32 s A minor loop at 120 bpm: saw pads, plucked bass pulse, heartbeat kick, snare and hats, "
         "echoing bell tune, dark wind (stereo)"},
    };
    // clang-format on
    return table;
}

// Renders one row from its own fresh noise generator, so the result does not depend on which clips
// were made before it or on which thread. The clip is as long as what make returns; nothing is cut
// or padded here.
std::shared_ptr<const PcmBuffer> synthesise(const Entry& e) {
    Noise noise(e.seed);
    Mono samples = e.make(noise);
    // Scaled before the fade: a raw peak of 1.9 with a level of 0.95 multiplies every sample by
    // 0.5. The fade then covers the first 22 samples at 44100 Hz, so a peak inside that stretch
    // ends up lower than the level.
    normalise(samples, e.peak);
    // Even a gunshot takes half a millisecond to rise: no clip starts with a step (the loop has no start).
    if (e.channels == 1) fadeEdges(samples, 0.0005f, 0.0f);
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->name = std::string(e.name);
    pcm->channels = e.channels;
    pcm->sampleRate = kRate;
    pcm->samples = toPcm16(samples);
    return pcm;
}

}  // namespace

// Lists names and makeups without rendering a sample, so it is cheap to call before any clip is
// needed.
const std::vector<SynthClipInfo>& synthClipTable() {
    static const std::vector<SynthClipInfo> infos = [] {
        std::vector<SynthClipInfo> out;
        for (const Entry& e : entries()) out.push_back({e.name, e.makeup});
        return out;
    }();
    return infos;
}

std::vector<std::shared_ptr<const PcmBuffer>> synthesiseAllClips() {
    // Clips are independent (each has its own seed), so a few threads share them out; the result is the
    // same bytes whatever the split. The longest (the music, at the end of the table) is taken first.
    const std::vector<Entry>& table = entries();
    // Sized in full beforehand, so each thread writes to its own slot and the vector never moves
    // while they work.
    std::vector<std::shared_ptr<const PcmBuffer>> out(table.size());
    std::atomic<int> next{int(table.size())};
    auto work = [&] {
        // The atomic decrement returns the new value, so no index is handed out twice. The 33 rows
        // start the counter at 33; the first taker gets 32, which is menu_music. Each thread
        // leaves on its first negative value, so four threads end with the counter at -4.
        for (int i = --next; i >= 0; i = --next) out[std::size_t(i)] = synthesise(table[std::size_t(i)]);
    };
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1, which
    // means no helpers. With 16 cores it gives 4, so three helpers join the calling thread.
    const int helpers = int(std::clamp(cores, 1u, kMaxSynthThreads)) - 1;
    std::vector<std::thread> threads;
    for (int t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    // The helpers refer to next, table and out on this stack frame, so they must finish before it
    // returns.
    for (std::thread& t : threads) t.join();
    return out;
}

// The first call renders the whole table and blocks until that is done; a thread calling meanwhile
// waits for the same result. The buffers are then kept for the rest of the run, so installing into
// a second store renders nothing again.
const std::vector<std::shared_ptr<const PcmBuffer>>& synthClips() {
    static const std::vector<std::shared_ptr<const PcmBuffer>> clips = synthesiseAllClips();
    return clips;
}

void installClipLibrary(AssetStore& store) {
    for (const auto& pcm : synthClips()) {
        const std::string path = std::string(kClipPathPrefix) + pcm->name;
        // A path already taken is left as it is, so installing twice adds no duplicates and an
        // asset placed there earlier wins.
        if (store.findAsset(path)) continue;
        store.addAsset(path, std::make_unique<AudioClip>(pcm));
    }
}

// Null when the store has nothing under that name, and also when the asset there is not an
// AudioClip, because the cast then fails. The name is given without the path prefix.
AudioClip* findClip(const AssetStore& store, std::string_view name) {
    return dynamic_cast<AudioClip*>(store.findAsset(std::string(kClipPathPrefix) + std::string(name)));
}

}  // namespace ob
