// Firearms, their handling noises and the melee weapon.
#include "engine/audio/synth_parts.h"
#include "game/content/synth_clips.h"

namespace content {

using namespace ob::synth;

namespace {

// A gunshot is a bright crack, a noisy blast whose brightness falls fast, a low thump, the room or
// street answering (tail and one echo), the action cycling, and some drive to make it dense.
struct ShotDef {
    float seconds;
    float thumpHz0, thumpHz1, thumpDecay, thumpGain;
    float crackDecay, crackGain;
    float bodyCut0, bodyCut1, bodyDecay, bodyGain;
    float tailDecay, tailCut, tailGain;
    float echoAt, echoGain;
    float drive;
    float mech[4];
    float mechAt, mechGain;
};

Mono shot(const ShotDef& s, Noise& noise) {
    const int n = samplesIn(s.seconds);
    Mono out(std::size_t(n), 0.0f);
    OnePole crackHp(3000.0f), tailLp(s.tailCut);
    Svf body;
    ExpDecay crackEnv(s.crackDecay), bodyEnv(s.bodyDecay), tailEnv(s.tailDecay);
    const float cutRatio = s.bodyCut1 / s.bodyCut0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) * kDt;
        if ((i & 15) == 0)
            body.set(s.bodyCut0 * std::pow(cutRatio, std::min(1.0f, t / (s.bodyDecay * 3.0f))), 0.8f);
        const float w = noise.white();
        const float tailIn = tailLp.lowpass(noise.white());
        const float tailRise = t < 0.012f ? t / 0.012f : 1.0f;  // the reflections build up
        out[std::size_t(i)] = s.crackGain * crackEnv.next() * crackHp.highpass(w) +
                              s.bodyGain * bodyEnv.next() * body.process(w).low +
                              s.tailGain * tailRise * tailEnv.next() * tailIn;
    }
    thump(out, 0.0f, s.thumpHz0, s.thumpHz1, s.thumpDecay, s.thumpGain);
    // One late reflection, duller than the shot.
    Mono echo(out);
    OnePole echoLp(1500.0f);
    for (float& e : echo) e = echoLp.lowpass(e);
    mixInto(out, echo, samplesIn(s.echoAt), s.echoGain);
    out.resize(std::size_t(n));
    if (s.mechGain > 0.0f) metalHit(out, s.mechAt, s.mech, 0.02f, s.mechGain, noise);
    out.resize(std::size_t(n));
    const float norm = 1.0f / softClip(s.drive);
    for (float& x : out) x = softClip(x * s.drive) * norm;
    fadeEdges(out, 0.0f, 0.03f);
    return out;
}

}  // namespace

Mono shotTail(Noise& noise) {
    // What a wall sends back of a shot: no crack, a dull low-passed blast that smears as it travels,
    // then a softer repeat off the far side and a rumble dying away.
    const int n = samplesIn(1.1f);
    Mono out(std::size_t(n), 0.0f);
    OnePole lp1(900.0f), lp2(900.0f), rumbleLp(260.0f);
    ExpDecay slap(0.05f), rumble(0.35f);
    for (int i = 0; i < n; ++i) {
        const float t = float(i) * kDt;
        const float rise = t < 0.01f ? t / 0.01f : 1.0f;
        const float w = noise.white();
        out[std::size_t(i)] = rise * (0.9f * slap.next() * lp2.lowpass(lp1.lowpass(w)) +
                                      0.5f * rumble.next() * rumbleLp.lowpass(noise.white()));
    }
    thump(out, 0.0f, 90, 45, 0.06f, 0.35f);
    Mono repeat(out);
    OnePole repeatLp(600.0f);
    for (float& e : repeat) e = repeatLp.lowpass(e);
    mixInto(out, repeat, samplesIn(0.13f), 0.45f);
    out.resize(std::size_t(n));
    normalise(out, 0.9f);
    fadeEdges(out, 0.0f, 0.3f);
    return out;
}

Mono shotHandgun(Noise& noise) {
    // 9 mm: sharp and fairly short, the slide clacks right after.
    return shot({.seconds = 0.55f,
                 .thumpHz0 = 170,
                 .thumpHz1 = 60,
                 .thumpDecay = 0.035f,
                 .thumpGain = 0.9f,
                 .crackDecay = 0.005f,
                 .crackGain = 1.2f,
                 .bodyCut0 = 7000,
                 .bodyCut1 = 700,
                 .bodyDecay = 0.04f,
                 .bodyGain = 1.1f,
                 .tailDecay = 0.12f,
                 .tailCut = 1400,
                 .tailGain = 0.22f,
                 .echoAt = 0.07f,
                 .echoGain = 0.25f,
                 .drive = 1.8f,
                 .mech = {2600, 4100, 5900, 0},
                 .mechAt = 0.05f,
                 .mechGain = 0.18f},
                noise);
}

Mono shotM14(Noise& noise) {
    // Full-power rifle: the heaviest blast, deepest thump and longest rolling tail.
    return shot({.seconds = 1.0f,
                 .thumpHz0 = 130,
                 .thumpHz1 = 38,
                 .thumpDecay = 0.07f,
                 .thumpGain = 1.3f,
                 .crackDecay = 0.006f,
                 .crackGain = 1.4f,
                 .bodyCut0 = 9000,
                 .bodyCut1 = 500,
                 .bodyDecay = 0.07f,
                 .bodyGain = 1.3f,
                 .tailDecay = 0.28f,
                 .tailCut = 900,
                 .tailGain = 0.35f,
                 .echoAt = 0.11f,
                 .echoGain = 0.4f,
                 .drive = 2.6f,
                 .mech = {1800, 3000, 4400, 0},
                 .mechAt = 0.09f,
                 .mechGain = 0.15f},
                noise);
}

Mono shotAk(Noise& noise) {
    // Intermediate rifle: punchy mids, a rattling action, medium tail.
    return shot({.seconds = 0.75f,
                 .thumpHz0 = 150,
                 .thumpHz1 = 48,
                 .thumpDecay = 0.05f,
                 .thumpGain = 1.1f,
                 .crackDecay = 0.005f,
                 .crackGain = 1.2f,
                 .bodyCut0 = 6000,
                 .bodyCut1 = 650,
                 .bodyDecay = 0.055f,
                 .bodyGain = 1.3f,
                 .tailDecay = 0.2f,
                 .tailCut = 1100,
                 .tailGain = 0.3f,
                 .echoAt = 0.09f,
                 .echoGain = 0.32f,
                 .drive = 2.4f,
                 .mech = {1500, 2350, 3700, 5200},
                 .mechAt = 0.06f,
                 .mechGain = 0.25f},
                noise);
}

Mono shotSmg(Noise& noise) {
    // Pistol calibre at a high rate: short and light so rapid fire does not smear.
    return shot({.seconds = 0.32f,
                 .thumpHz0 = 210,
                 .thumpHz1 = 85,
                 .thumpDecay = 0.022f,
                 .thumpGain = 0.7f,
                 .crackDecay = 0.004f,
                 .crackGain = 1.1f,
                 .bodyCut0 = 5500,
                 .bodyCut1 = 1000,
                 .bodyDecay = 0.028f,
                 .bodyGain = 1.0f,
                 .tailDecay = 0.07f,
                 .tailCut = 1600,
                 .tailGain = 0.18f,
                 .echoAt = 0.05f,
                 .echoGain = 0.2f,
                 .drive = 1.6f,
                 .mech = {3100, 4700, 0, 0},
                 .mechAt = 0.035f,
                 .mechGain = 0.2f},
                noise);
}

Mono emptyClick(Noise& noise) {
    // The hammer falling on nothing: a dry tick, then the trigger resetting.
    Mono out(std::size_t(samplesIn(0.16f)), 0.0f);
    metalHit(out, 0.0f, {3200, 4700, 6900, 0}, 0.012f, 0.8f, noise);
    thump(out, 0.0f, 420, 300, 0.006f, 0.3f);
    metalHit(out, 0.055f, {2500, 3900, 0, 0}, 0.009f, 0.45f, noise);
    return out;
}

Mono reload(Noise& noise) {
    Mono out(std::size_t(samplesIn(1.35f)), 0.0f);
    // Magazine release and the empty magazine sliding out.
    metalHit(out, 0.05f, {2900, 4400, 6100, 0}, 0.01f, 0.6f, noise);
    noiseBurst(out, 0.09f, 0.2f, 2200, 1.5f, 0.12f, 0.35f, noise);
    thump(out, 0.3f, 140, 80, 0.02f, 0.3f);
    // The full one seated: a scrape, a knock and the catch.
    noiseBurst(out, 0.58f, 0.06f, 1800, 1.0f, 0.03f, 0.4f, noise);
    thump(out, 0.62f, 220, 110, 0.025f, 0.6f);
    metalHit(out, 0.64f, {1900, 3100, 4800, 0}, 0.02f, 0.7f, noise);
    // Charging handle pulled back, then slammed home.
    metalHit(out, 0.92f, {2400, 3700, 0, 0}, 0.008f, 0.4f, noise);
    whoosh(out, 0.93f, 0.12f, 1500, 3500, 2.0f, 0.45f, noise);
    metalHit(out, 1.06f, {1300, 2600, 3900, 5700}, 0.04f, 1.0f, noise);
    thump(out, 1.06f, 180, 90, 0.03f, 0.7f);
    noiseBurst(out, 1.06f, 0.04f, 3000, 1.0f, 0.01f, 0.5f, noise);
    out.resize(std::size_t(samplesIn(1.35f)));
    fadeEdges(out, 0.0f, 0.02f);
    return out;
}

Mono equip(Noise& noise) {
    // Cloth and hands, then the weapon brought up with a clack.
    Mono out(std::size_t(samplesIn(0.6f)), 0.0f);
    whoosh(out, 0.0f, 0.3f, 500, 1800, 1.0f, 0.5f, noise);
    crunch(out, 0.05f, 0.2f, 14, 800, 3000, 0.12f, noise);
    metalHit(out, 0.32f, {1700, 2900, 4300, 6200}, 0.035f, 0.9f, noise);
    thump(out, 0.32f, 160, 90, 0.02f, 0.5f);
    metalHit(out, 0.43f, {3500, 5200, 0, 0}, 0.008f, 0.4f, noise);
    out.resize(std::size_t(samplesIn(0.6f)));
    fadeEdges(out, 0.0f, 0.02f);
    return out;
}

Mono meleeSwing(Noise& noise) {
    // Air torn by a fast blade: a rising and falling band of noise, with a lower body under it.
    Mono out(std::size_t(samplesIn(0.45f)), 0.0f);
    whoosh(out, 0.0f, 0.42f, 250, 1600, 1.4f, 1.0f, noise);
    whoosh(out, 0.04f, 0.36f, 150, 700, 0.9f, 0.6f, noise);
    return out;
}

Mono meleeHit(Noise& noise) {
    // Blade or club into a body: a heavy thud, a wet slap and a crack of bone.
    Mono out(std::size_t(samplesIn(0.45f)), 0.0f);
    thump(out, 0.0f, 120, 45, 0.05f, 1.0f);
    noiseBurst(out, 0.0f, 0.08f, 900, 0.8f, 0.025f, 0.9f, noise);
    noiseBurst(out, 0.0f, 0.15f, 300, 0.7f, 0.06f, 0.5f, noise);
    crunch(out, 0.005f, 0.05f, 10, 1200, 4500, 0.5f, noise);
    out.resize(std::size_t(samplesIn(0.45f)));
    for (float& x : out) x = softClip(x * 1.5f);
    fadeEdges(out, 0.0f, 0.02f);
    return out;
}

}  // namespace content
