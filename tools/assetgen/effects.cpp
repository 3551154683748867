// The game's sound effects, each built from noise, oscillators and filters.
#include "effects.h"

#include <algorithm>
#include <array>

#include "synth.h"

namespace {

using namespace synth;

// A gunshot: a sharp crack, a falling body of noise and a low thump.
Signal Shoot() {
    Signal s = Silence(0.45);
    Noise noise(11);
    Filter body, tail;
    Osc thump;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        float n = noise.next();
        double crack = n * Decay(t, 0.010);
        double bodyNoise = body.low(n, 300 + 3000 * Decay(t, 0.04)) * Decay(t, 0.08);
        double low = thump.sine(50 + 120 * Decay(t, 0.04)) * Hit(t, 0.002, 0.07);
        double echo = tail.low(n, 700) * Decay(t, 0.15);
        s[i] = float(0.6 * crack + 1.2 * bodyNoise + 0.8 * low + 0.4 * echo);
    }
    return s;
}

// A big drum: a falling sine for the shell and a burst of noise for the skin.
Signal Drum() {
    Signal s = Silence(0.9);
    Noise noise(12);
    Filter skin;
    Osc shell, overtone;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        double pitch = 95 + 80 * Decay(t, 0.03);
        double tone = shell.sine(pitch) * Hit(t, 0.002, 0.28) + 0.3 * overtone.sine(pitch * 1.52) * Decay(t, 0.09);
        double slap = skin.band(noise.next(), 500, 1.2) * Decay(t, 0.025);
        s[i] = float(tone + 1.5 * slap);
    }
    return s;
}

// An explosion: a roar of noise closing down, a rumble and scattered debris.
Signal Explosion(std::uint32_t seed, double seconds, double rumbleHz) {
    Signal s = Silence(seconds);
    Noise noise(seed), debris(seed + 1);
    Filter roar, crackle;
    Osc rumble;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        float n = noise.next();
        double blast = roar.low(n, 120 + 2500 * Decay(t, 0.3)) * Hit(t, 0.004, 0.5 * seconds / 1.8);
        double low = rumble.sine(rumbleHz + 30 * Decay(t, 0.2)) * Hit(t, 0.003, 0.3 * seconds);
        double flash = n * Decay(t, 0.015);
        double bits = 0;
        if (t < 0.7 && debris.unit() < 0.004) bits = debris.next();
        bits = crackle.high(float(bits), 2000);
        s[i] = Saturate(float(1.6 * blast + 0.9 * low + 0.4 * flash + 0.8 * bits), 1.5f);
    }
    return s;
}

// An ignition: three sparks, then a flame catching and rushing up.
Signal Ignite() {
    Signal s = Silence(1.2);
    Noise noise(14);
    Filter spark, flame, rumble;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        float n = noise.next();
        double sparks = 0;
        for (double at : {0.0, 0.07, 0.15})
            if (t >= at) sparks += Decay(t - at, 0.006);
        sparks *= spark.high(n, 3000);
        double rise = std::clamp((t - 0.18) / 0.25, 0.0, 1.0) * (t > 0.9 ? Decay(t - 0.9, 0.1) : 1.0);
        double whoosh = flame.band(n, 300 + 1800 * std::clamp((t - 0.18) / 0.6, 0.0, 1.0), 0.8) * rise;
        double body = rumble.low(n, 180) * rise;
        s[i] = float(0.8 * sparks + 1.0 * whoosh + 1.5 * body);
    }
    return s;
}

// A blade: a quick swish of air and the ring of steel.
Signal Cut() {
    Signal s = Silence(0.5);
    Noise noise(15);
    Filter swish;
    std::array<Osc, 3> ring;
    constexpr double ringHz[] = {2900, 4130, 6310};
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        double sweep = t < 0.25 ? std::sin(kPi * t / 0.25) : 0.0;
        double air = swish.band(noise.next(), 1500 + 5000 * sweep, 1.5) * sweep;
        double steel = 0;
        if (t > 0.1)
            for (int k = 0; k < 3; ++k) steel += ring[k].sine(ringHz[k]) * Hit(t - 0.1, 0.002, 0.12 / (k + 1));
        s[i] = float(1.2 * air + 0.25 * steel);
    }
    return s;
}

// A rocket: a roar that brightens as it leaves, with a rising whistle.
Signal Rocket() {
    Signal s = Silence(1.5);
    Noise noise(16);
    Filter exhaust;
    Osc whistle, roar;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        double env = Hit(t, 0.06, 0.6);
        double jet = exhaust.low(noise.next(), 500 + 2500 * std::min(t / 0.8, 1.0), 1.1) * env;
        double tone = whistle.sine(400 + 900 * std::min(t / 1.2, 1.0)) * env * 0.12;
        double low = roar.sine(55 + 10 * std::sin(2 * kPi * 7 * t)) * env * 0.5;
        s[i] = float(jet + tone + low);
    }
    return s;
}

// A block: a metal plate struck hard, inharmonic partials over a short impact.
Signal Block() {
    Signal s = Silence(0.7);
    Noise noise(17);
    Filter impact;
    std::array<Osc, 5> plate;
    constexpr double ratio[] = {1.0, 2.32, 4.25, 6.63, 9.38};
    constexpr double tau[] = {0.30, 0.20, 0.12, 0.08, 0.05};
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        double clang = 0;
        for (int k = 0; k < 5; ++k) clang += plate[k].sine(420 * ratio[k]) * Hit(t, 0.001, tau[k]) / (1 + 0.3 * k);
        double knock = impact.high(noise.next(), 1500) * Decay(t, 0.01);
        s[i] = float(clang + 1.2 * knock);
    }
    return s;
}

// A beam: a bright saw diving in pitch with a wobble, over a sub tone.
Signal Beam() {
    Signal s = Silence(0.8);
    Filter tone;
    Osc zap, sub;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        double hz = (220 + 1800 * Decay(t, 0.15)) * (1 + 0.03 * std::sin(2 * kPi * 18 * t));
        double ray = tone.low(zap.saw(hz), 4500) + 0.5 * sub.sine(hz / 4);
        s[i] = float(ray * Hit(t, 0.005, 0.35));
    }
    return s;
}

// A rush of air: a swell of noise whose colour rises and falls.
Signal Air() {
    Signal s = Silence(0.9);
    Noise noise(19);
    Filter gust, low;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        double env = t < 0.3 ? t / 0.3 : std::cos(0.5 * kPi * (t - 0.3) / 0.6);
        double sweep = std::sin(kPi * t / 0.9);
        float n = noise.next();
        double rush = gust.band(n, 500 + 2200 * sweep, 0.9) + 0.8 * low.low(n, 250);
        s[i] = float(rush * env * env);
    }
    return s;
}

// A shutter: two mechanical clicks with a short slide between them.
Signal Shutter() {
    Signal s = Silence(0.35);
    Noise noise(20);
    Filter click, ring, slide;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        float n = noise.next();
        double snap = 0;
        for (double at : {0.0, 0.13})
            if (t >= at) snap += Decay(t - at, 0.004);
        double tick = click.high(n, 2500) * snap;
        double metal = ring.band(float(tick), 2200, 8.0);
        double between =
            (t > 0.02 && t < 0.12) ? slide.band(n, 3500, 1.0) * 0.15 * std::sin(kPi * (t - 0.02) / 0.1) : 0.0;
        s[i] = float(tick + 0.6 * metal + between);
    }
    return s;
}

// A damage crunch: crushed, bit-reduced noise and a falling growl.
Signal Damage() {
    Signal s = Silence(0.7);
    Noise noise(21);
    Filter grit;
    Osc growl;
    float held = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        double raw = grit.low(noise.next(), 1800) * Decay(t, 0.18) +
                     0.6 * growl.square(90 * Decay(t, 0.5) + 40) * Hit(t, 0.003, 0.2);
        if (i % 9 == 0) held = float(std::round(raw * 8) / 8);
        s[i] = Saturate(held, 1.2f);
    }
    return s;
}

// A hit: a punch, a dull thud and a slap of mid noise.
Signal Hit1() {
    Signal s = Silence(0.35);
    Noise noise(22);
    Filter slap;
    Osc thud;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        float n = noise.next();
        double body = thud.sine(70 + 110 * Decay(t, 0.03)) * Hit(t, 0.001, 0.08);
        s[i] = float(body + 0.5 * n * Decay(t, 0.006) + 1.2 * slap.band(n, 1200, 1.0) * Decay(t, 0.04));
    }
    return s;
}

// A bang: a bright, hard burst with a short low body.
Signal Bang() {
    Signal s = Silence(0.6);
    Noise noise(23);
    Filter bright;
    Osc body;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        float n = noise.next();
        double burst = n * Decay(t, 0.03) + bright.low(n, 2500) * Decay(t, 0.12);
        s[i] = Saturate(float(burst + 0.7 * body.sine(110) * Hit(t, 0.002, 0.1)), 2.0f);
    }
    return s;
}

// A burn: a flickering flame with crackles.
Signal Burn() {
    Signal s = Silence(1.3);
    Noise noise(24), flicker(25), crackles(26);
    Filter flame, wobble, pop;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        double env = t < 0.05 ? t / 0.05 : (t > 0.8 ? Decay(t - 0.8, 0.15) : 1.0);
        double level = 0.6 + 3.0 * std::fabs(wobble.low(flicker.next(), 8));
        double body = flame.low(noise.next(), 700) * level;
        double snap = crackles.unit() < 0.002 ? crackles.next() : 0.0;
        s[i] = float((2.0 * body + pop.high(float(snap), 3000)) * env);
    }
    return s;
}

// A drill: a motor whine, chattering, and the grind of the bit.
Signal Drill() {
    Signal s = Silence(1.2);
    Noise noise(27);
    Filter motor, grind;
    Osc a, b;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        double env = t < 0.05 ? t / 0.05 : (t > 1.05 ? std::max(0.0, (1.2 - t) / 0.15) : 1.0);
        double wobble = 1 + 0.04 * std::sin(2 * kPi * 25 * t);
        double whine = motor.low(a.saw(110 * wobble) + 0.6 * b.saw(221 * wobble), 2500);
        double chatter = 0.6 + 0.4 * std::sin(2 * kPi * 30 * t);
        double bit = grind.band(noise.next(), 3000, 1.5) * (0.5 + 0.5 * std::sin(2 * kPi * 15 * t));
        s[i] = float((whine * chatter + 0.8 * bit) * env);
    }
    return s;
}

// A menu closing: two soft blips, high then low.
Signal Close() {
    Signal s = Silence(0.3);
    Osc high, low;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        double first = t < 0.09 ? high.triangle(1320) * Hit(t, 0.003, 0.03) : 0.0;
        double second = t >= 0.1 ? low.triangle(880) * Hit(t - 0.1, 0.003, 0.05) : 0.0;
        s[i] = float(first + second);
    }
    return s;
}

// A sword drawn: a hiss of steel and a long, beating ring.
Signal Sword() {
    Signal s = Silence(1.2);
    Noise noise(29);
    Filter hiss;
    std::array<Osc, 5> ring;
    constexpr double hz[] = {2400, 2407, 3710, 5150, 7020};
    constexpr double tau[] = {0.6, 0.6, 0.45, 0.3, 0.2};
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = Time(i);
        double scrape = hiss.high(noise.next(), 4000 + 4000 * std::min(t / 0.08, 1.0)) *
                        (t < 0.12 ? std::sin(kPi * t / 0.12) : 0.0);
        double steel = 0;
        for (int k = 0; k < 5; ++k) steel += ring[k].sine(hz[k]) * Hit(t, 0.004, tau[k]);
        s[i] = float(0.8 * scrape + 0.3 * steel);
    }
    return s;
}

// Plucked strings: one Karplus-Strong delay line per string of the chord.
void Pluck(Signal& s, double hz, double start, std::uint32_t seed, double gain) {
    Noise noise(seed);
    std::vector<float> line(std::size_t(kRate / hz));
    for (float& v : line) v = noise.next();
    std::size_t at = 0;
    float previous = 0;
    for (std::size_t i = std::size_t(start * kRate); i < s.size(); ++i) {
        float now = line[at];
        line[at] = 0.996f * 0.5f * (now + previous);
        previous = now;
        at = (at + 1) % line.size();
        s[i] += float(gain) * now;
    }
}

// A guitar: an E major chord strummed down.
Signal Guitar() {
    Signal s = Silence(1.9);
    constexpr double strings[] = {82.41, 123.47, 164.81, 207.65, 246.94, 329.63};
    for (int k = 0; k < 6; ++k) Pluck(s, strings[k], 0.018 * k, 30 + k, 1.0 - 0.08 * k);
    Filter body;
    for (float& v : s) v = body.low(v, 3500);
    return s;
}

// The fight starting: two short brass stabs and a held chord, with drum hits.
Signal Chase() {
    Signal s = Silence(1.6);
    struct Stab {
        double at, length;
        double hz[3];
    };
    constexpr Stab stabs[] = {
        {0.00, 0.14, {146.83, 220.00, 293.66}},
        {0.18, 0.14, {146.83, 220.00, 293.66}},
        {0.36, 1.10, {164.81, 246.94, 329.63}},
    };
    for (const Stab& stab : stabs) {
        std::array<Osc, 6> voices;
        Osc drum;
        Filter brass;
        for (std::size_t i = std::size_t(stab.at * kRate); i < s.size(); ++i) {
            double t = Time(i) - stab.at;
            double env = t < 0.01
                             ? t / 0.01
                             : (t < stab.length ? 1.0 - 0.3 * t / stab.length : 0.7 * Decay(t - stab.length, 0.06));
            double chord = 0;
            for (int k = 0; k < 3; ++k)
                chord += voices[2 * k].saw(stab.hz[k] * 1.003) + voices[2 * k + 1].saw(stab.hz[k] * 0.997);
            double bright = brass.low(float(chord), 600 + 3000 * env);
            double boom = drum.sine(50 + 60 * Decay(t, 0.03)) * Hit(t, 0.002, 0.15);
            s[i] += float(0.25 * bright * env + 0.8 * boom);
        }
    }
    return s;
}

// One drum of the loop, mixed into a buffer that wraps around, so that a tail
// running past the end sounds at the start and the loop joins without a click.
void DrumHit(Signal& loop, std::size_t at, char kind, std::uint32_t seed) {
    Noise noise(seed);
    Filter f;
    Osc osc;
    const double length = kind == 'k' ? 0.35 : kind == 's' ? 0.25 : kind == 'o' ? 0.3 : 0.06;
    for (std::size_t j = 0; j < std::size_t(length * kRate); ++j) {
        double t = Time(j);
        double v = 0;
        switch (kind) {
        case 'k':  // kick
            v = osc.sine(48 + 110 * Decay(t, 0.035)) * Hit(t, 0.002, 0.12) + 0.2 * noise.next() * Decay(t, 0.004);
            break;
        case 's':  // snare
            v = 0.5 * osc.sine(190) * Hit(t, 0.001, 0.05) + 0.8 * f.high(noise.next(), 1800) * Hit(t, 0.001, 0.07);
            break;
        case 'h':  // closed hat
            v = 0.35 * f.high(noise.next(), 7000) * Hit(t, 0.001, 0.015);
            break;
        case 'o':  // open hat
            v = 0.3 * f.high(noise.next(), 6500) * Hit(t, 0.001, 0.09);
            break;
        }
        double fade = std::min(1.0, (length - t) / 0.01);  // every hit ends at zero
        loop[(at + j) % loop.size()] += float(v * fade);
    }
}

// The beat: four bars of sixteenth steps, one row per drum.
Signal Beat() {
    constexpr std::size_t kStep = 5400;  // samples per sixteenth: 122.5 beats a minute
    struct Row {
        char kind;
        const char* bar[4];
    };
    constexpr Row rows[] = {
        {'k', {"x.....x.x.......", "x.....x.x.....x.", "x.....x.x.......", "x.....x.x...x.x."}},
        {'s', {"....x.......x...", "....x.......x...", "....x.......x...", "....x.......x.xx"}},
        {'h', {"x.x.x.x.x.x.x.x.", "x.x.x.x.x.x.x.x.", "x.x.x.x.x.x.x.x.", "x.x.x.x.x.x....."}},
        {'o', {"..............x.", "..............x.", "..............x.", "................"}},
    };
    Signal s(4 * 16 * kStep, 0.0f);
    std::uint32_t seed = 40;
    for (const Row& row : rows)
        for (int bar = 0; bar < 4; ++bar)
            for (int step = 0; step < 16; ++step)
                if (row.bar[bar][step] == 'x') DrumHit(s, (16 * bar + step) * kStep, row.kind, seed++);
    return s;
}

}  // namespace

const std::vector<Effect>& Effects() {
    static const std::vector<Effect> effects = {
        {"Shoot1.wav", Shoot},
        {"Drum1.wav", Drum},
        {"Battle15.wav", [] { return Explosion(13, 1.8, 45); }},
        {"Ignite1.wav", Ignite},
        {"Cut1.wav", Cut},
        {"Rocket1.wav", Rocket},
        {"Block1.wav", Block},
        {"Beam1.wav", Beam},
        {"Air1.wav", Air},
        {"Shut1.wav", Shutter},
        {"Damage1.wav", Damage},
        {"Hit1.wav", Hit1},
        {"Bomb1.wav", [] { return Explosion(33, 1.9, 32); }},
        {"Ban1.wav", Bang},
        {"Burn1.wav", Burn},
        {"Drill1.wav", Drill},
        {"Close1.wav", Close},
        {"Sword1.wav", Sword},
        {"Guitar1.wav", Guitar},
        {"Chase1.wav", Chase},
        {"Beat.wav", Beat, true},
    };
    return effects;
}
