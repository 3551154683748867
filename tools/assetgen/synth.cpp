/*
 * Finishes an effect signal for the game: Normalise scales it to a peak of -1 dBFS and can ramp
 * its ends to silence, then WriteWav turns it into 16-bit mono samples at kRate and writes a WAV
 * file through libsndfile. Normalise is meant to run first, so that WriteWav's clamp rarely has
 * anything to cut.
 */
#include "synth.h"

#include <sndfile.h>

#include <algorithm>
#include <stdexcept>

namespace synth {

void Normalise(Signal& s, bool fadeEnds) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // An all-zero or empty signal has no peak to scale to, and dividing by it would fail, so it is
    // rejected.
    if (peak <= 0) throw std::runtime_error("silent effect");
    // The target is 10^(-1/20), about 0.891; a signal peaking at 0.5 gets a gain of about 1.78.
    const float gain = float(std::pow(10.0, -1.0 / 20.0)) / peak;
    for (float& v : s) v *= gain;
    if (!fadeEnds) return;
    // Half a millisecond in, five out: the effect starts and stops at zero.
    const std::size_t in = std::min<std::size_t>(s.size(), kRate / 2000);
    for (std::size_t i = 0; i < in; ++i) s[i] *= float(i) / float(in);
    const std::size_t out = std::min<std::size_t>(s.size(), kRate / 200);
    // The fade-out mirrors the fade-in from the end: the last sample is multiplied by 0, and at
    // 44100 Hz the ramp spans 220 samples.
    for (std::size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(i) / float(out);
}

void WriteWav(const std::string& path, const Signal& s) {
    std::vector<short> pcm(s.size());
    // Clamping before scaling keeps every value within the short range: 1.0 becomes 32767 and -1.0
    // becomes -32767.
    for (std::size_t i = 0; i < s.size(); ++i) pcm[i] = short(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));

    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error(path + ": " + sf_strerror(nullptr));
    const sf_count_t written = sf_write_short(file, pcm.data(), sf_count_t(pcm.size()));
    // The file is closed before the count is checked, so the handle is released even when the
    // write came up short.
    sf_close(file);
    if (written != sf_count_t(pcm.size())) throw std::runtime_error(path + ": short write");
}

}  // namespace synth
