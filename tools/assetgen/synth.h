#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Small, deterministic sound-synthesis kit for the game's effects: every random
// number comes from a seeded generator and every sample from plain arithmetic,
// so the same build writes the same bytes.
namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<float>;

inline Signal Silence(double seconds) { return Signal(std::size_t(seconds * kRate), 0.0f); }
inline double Time(std::size_t i) { return double(i) / kRate; }

// White noise in [-1, 1) from a xorshift generator with a fixed seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_ >> 8) / float(1u << 23) - 1.0f;
    }
    // Uniform in [0, 1).
    float unit() { return 0.5f * (next() + 1.0f); }

private:
    std::uint32_t state_;
};

// Sine oscillator whose frequency may change every sample.
class Osc {
public:
    float sine(double hz) { return float(std::sin(advance(hz))); }
    float saw(double hz) { return float(advance(hz) / kPi - 1.0); }
    float square(double hz) { return advance(hz) < kPi ? 1.0f : -1.0f; }
    float triangle(double hz) {
        double p = advance(hz) / (2 * kPi);
        return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    }

private:
    // Returns the phase (0..2 pi) before stepping it.
    double advance(double hz) {
        double now = phase_;
        phase_ += 2 * kPi * hz / kRate;
        if (phase_ >= 2 * kPi) phase_ -= 2 * kPi * std::floor(phase_ / (2 * kPi));
        return now;
    }
    double phase_ = 0;
};

// Chamberlin state-variable filter: low, band and high pass from one state.
class Filter {
public:
    struct Out {
        float low, band, high;
    };
    Out step(float in, double cutoffHz, double q = 0.7) {
        double f = 2 * std::sin(kPi * std::fmin(cutoffHz, kRate / 6.0) / kRate);
        double high = in - low_ - band_ / q;
        band_ += f * high;
        low_ += f * band_;
        return {float(low_), float(band_), float(high)};
    }
    float low(float in, double hz, double q = 0.7) { return step(in, hz, q).low; }
    float band(float in, double hz, double q = 0.7) { return step(in, hz, q).band; }
    float high(float in, double hz, double q = 0.7) { return step(in, hz, q).high; }

private:
    double low_ = 0, band_ = 0;
};

inline double Decay(double t, double tau) { return std::exp(-t / tau); }
// Rises over `attack` seconds, then decays with time constant `tau`.
inline double Hit(double t, double attack, double tau) {
    return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}
inline float Saturate(float x, float drive) { return float(std::tanh(drive * x)); }

// Scales to a peak of -1 dBFS; with `fadeEnds`, ramps both ends to silence.
void Normalise(Signal& s, bool fadeEnds);
// 16-bit PCM mono WAV at kRate.
void WriteWav(const std::string& path, const Signal& s);

}  // namespace synth
