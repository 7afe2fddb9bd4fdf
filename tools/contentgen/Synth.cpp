/*
 * Renders sound recipes into 16-bit mono samples and wraps them as WAV bytes. Effects are computed
 * sample by sample from one swept voice, while music adds many overlapping notes into a single
 * loop buffer. Both work in doubles at free loudness and finish in toPcm, which scales the loudest
 * sample to the recipe's gain, capped at one half. Noise, melody choices and rests draw on Lcg,
 * seeded by the caller for effects and by the recipe for music.
 */
#include "tools/contentgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace contentgen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// A small deterministic generator (the same bytes on every build).
struct Lcg {
    uint32_t state;
    uint32_t next() { return state = state * 1664525u + 1013904223u; }
    // Drops the low 8 bits, which repeat with short periods in this kind of generator; the result
    // stays below 1.
    double unit() { return (next() >> 8) / double(1 << 24); }  // 0–1
};

// The phase counts cycles, not radians. A wave name that matches none of the cases gives a plain
// sine.
double oscillator(const std::string& wave, double phase) {
    double s = std::sin(kTau * phase);
    if (wave == "square") return std::tanh(3 * s) / std::tanh(3.0);  // rounded corners, softer on the ear
    if (wave == "triangle") return 2 / std::numbers::pi * std::asin(s);
    if (wave == "saw") {
        // A few harmonics only: a mellow saw.
        double v = 0;
        for (int k = 1; k <= 5; ++k) v += std::sin(kTau * phase * k) / k;
        // The five terms peak at about 1.58 (at phase 1/12), so 0.6 brings the wave to about 0.95,
        // level with the others.
        return v * 0.6;
    }
    return s;
}

std::vector<int16_t> toPcm(const std::vector<double>& v, double peak) {
    double top = 1e-9;
    for (double x : v) top = std::max(top, std::abs(x));
    std::vector<int16_t> out(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(v[i] / top * peak * 32767));
    return out;
}

// Note 69 is 440 Hz and 12 steps double it, so 57 gives 220.
double midiHz(double note) {
    return 440 * std::pow(2.0, (note - 69) / 12);
}

}  // namespace

uint32_t nameSeed(const std::string& name) {
    uint32_t h = 2166136261u;
    // The unsigned char keeps bytes above 127 from being sign-extended before the xor.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

std::vector<int16_t> synthEffect(const EffectRecipe& r, uint32_t seed) {
    size_t n = static_cast<size_t>(r.seconds * kSampleRate);
    std::vector<double> v(n);
    std::vector<int> notes = r.notes.empty() ? std::vector<int>{0} : r.notes;
    // The division rounds down and the last note takes the leftover: 22050 samples over 4 notes
    // give steps of 5512, and samples 22048 and 22049 would index a fifth note but for the min
    // below.
    size_t step = std::max<size_t>(1, n / notes.size());
    Lcg rng{seed | 1};
    double phase = 0, low = 0, band = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / n;
        size_t k = std::min(notes.size() - 1, i / step);
        // The sweep is even in pitch, not in hertz: from 200 to 800 it passes 400 halfway. Both
        // ends must be above zero. The notes are semitone offsets on top of it.
        double hz = r.from * std::pow(r.to / r.from, t) * std::pow(2.0, notes[k] / 12.0);
        if (r.vibrato > 0) hz *= 1 + 0.03 * std::sin(kTau * r.vibrato * i / kSampleRate);
        double s;
        if (r.wave == "noise") {
            // White noise through a state-variable filter whose cut-off follows the sweep.
            double f = std::min(0.99, 2 * std::sin(std::numbers::pi * std::min(hz, 8000.0) / kSampleRate));
            double white = rng.unit() * 2 - 1;
            // low takes the previous band, then band takes the new low; swapping the two lines
            // changes the filter. The cap of 0.99 on f takes hold from about 3.6 kHz.
            low += f * band;
            band += f * (white - low - 0.5 * band);
            s = low;
        } else {
            // Adding up the phase, rather than multiplying hz by time, keeps the wave unbroken
            // when the pitch moves or steps to another note.
            phase += hz / kSampleRate;
            phase -= std::floor(phase);
            s = oscillator(r.wave, phase);
        }
        // Each note starts with a short attack and dies away; the whole sound fades at both ends.
        double local = double(i - k * step) / step;
        double noteEnv = std::min(1.0, local * 40) * (0.35 + 0.65 * std::exp(-3 * local));
        // Rises over 8 ms (about 176 samples) and falls over 20 ms (441), reaching zero at the
        // first and last samples.
        double edge = std::min({1.0, i / (0.008 * kSampleRate), (n - 1 - i) / (0.02 * kSampleRate)});
        v[i] = s * noteEnv * edge * std::exp(-1.5 * t);
    }
    return toPcm(v, std::min(r.gain, 0.5));
}

std::vector<int16_t> synthMusic(const MusicRecipe& r) {
    // Beats are whole samples, so each bar starts exactly on a multiple of them and the loop has
    // no odd remainder: 120 bpm gives 11025.
    const int beatSamples = static_cast<int>(std::lround(60.0 * kSampleRate / r.bpm));
    const int beats = r.bars * 4;
    const size_t n = static_cast<size_t>(beats) * beatSamples;
    std::vector<double> v(n, 0.0);
    Lcg rng{r.seed * 2654435761u + 1};

    // Adds one note starting at sample start; samples past the end wrap to the loop's start.
    auto note = [&](double midi, size_t start, double seconds, double level, double attack, double decay,
                    int harmonics) {
        double hz = midiHz(midi);
        size_t len = static_cast<size_t>(seconds * kSampleRate);
        for (size_t i = 0; i < len; ++i) {
            double t = double(i) / kSampleRate;
            double env = std::min(1.0, t / attack) * std::exp(-t / decay) *
                         std::min(1.0, (len - i) / (0.05 * kSampleRate));
            double s = std::sin(kTau * hz * t);
            if (harmonics > 1) s += 0.3 * std::sin(kTau * 2 * hz * t);
            if (harmonics > 2) s += 0.12 * std::sin(kTau * 3 * hz * t);
            v[(start + i) % n] += s * env * level;
        }
    };

    for (int bar = 0; bar < r.bars; ++bar) {
        // A chord list shorter than the tune repeats; it must not be empty.
        const std::vector<int>& chord = r.chords[bar % r.chords.size()];
        size_t barStart = static_cast<size_t>(bar) * 4 * beatSamples;
        double barSeconds = 4.0 * beatSamples / kSampleRate;
        // Pad: the chord held through the bar, softly.
        for (int tone : chord) note(r.root + tone, barStart, barSeconds * 1.1, 0.12, 0.25, 3.0, 2);
        // Bass: the chord's root an octave down, on every beat when driving, else on beats 1 and 3.
        for (int beat = 0; beat < 4; beat += r.drive ? 1 : 2) {
            // When driving, the second and fourth beats play the fifth, 7 semitones above the
            // chord's first tone.
            int tone = chord[0] + ((r.drive && beat % 2) ? 7 : 0);
            note(r.root + tone - 12, barStart + beat * beatSamples,
                 0.9 * beatSamples / kSampleRate * (r.drive ? 1 : 2), 0.3, 0.01, 0.5, 2);
        }
        // Melody: chord tones an octave up, one per beat (or per half beat when driving), with rests.
        int steps = r.drive ? 8 : 4;
        for (int step = 0; step < steps; ++step) {
            // A rest still uses up one random number. The drums draw from the same generator, so a
            // change to any draw alters everything after it.
            if (rng.unit() < 0.2) continue;
            int tone = chord[rng.next() % chord.size()] + 12 + (rng.unit() < 0.25 ? 12 : 0);
            // Multiplying before dividing keeps the rounding error under one sample: step 3 of 8
            // at 11025 samples a beat starts at 16537.
            size_t start = barStart + static_cast<size_t>(step) * 4 * beatSamples / steps;
            note(r.root + tone, start, r.drive ? 0.35 : 0.7, 0.22, 0.01, r.drive ? 0.15 : 0.35, 3);
        }
        if (r.drive) {
            // Soft drums: a thump on each beat and a hushed tick between.
            for (int beat = 0; beat < 4; ++beat) {
                size_t start = barStart + beat * beatSamples;
                for (size_t i = 0; i < static_cast<size_t>(0.12 * kSampleRate); ++i) {
                    double t = double(i) / kSampleRate;
                    double hz = 50 + 70 * std::exp(-t * 30);
                    v[(start + i) % n] +=
                        0.35 * std::sin(kTau * hz * t) * std::exp(-t * 25) * std::min(1.0, t * 400);
                }
                double prev = 0;
                size_t tick = start + beatSamples / 2;
                for (size_t i = 0; i < static_cast<size_t>(0.04 * kSampleRate); ++i) {
                    double t = double(i) / kSampleRate;
                    double white = rng.unit() * 2 - 1;
                    double high = white - prev;  // a first difference keeps only the hiss
                    prev = white;
                    v[(tick + i) % n] += 0.03 * high * std::exp(-t * 90) * std::min(1.0, t * 2000);
                }
            }
        }
    }
    return toPcm(v, std::min(r.gain, 0.5));
}

// Writes a 44-byte header and then the samples, low byte first whatever the machine's byte order.
std::string wavFile(const std::vector<int16_t>& samples) {
    std::string out;
    auto u32 = [&](uint32_t x) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((x >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t x) {
        out += static_cast<char>(x & 0xff);
        out += static_cast<char>(x >> 8);
    };
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    // The size counts what follows this field: 36 more header bytes plus the samples.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return out;
}

}  // namespace contentgen
