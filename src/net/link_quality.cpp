/*
 * Pure arithmetic on frame counts, ping and jitter for the link's status line; nothing keeps state
 * between calls.
 */
#include "net/link_quality.h"

#include <algorithm>
#include <cmath>

#include "net/rollback_session.h"

int FramesAhead(std::int64_t frame, std::int64_t confirmedRemote, int delay, int pingMs, double frameMs) {
    // Example: confirmedRemote 100, delay 2, ping 50 ms at 60 fps gives 100 + 1 - 2 + lround(25 /
    // 16.67 = 1.5) = 101, so frame 104 is 3 ahead.
    const std::int64_t theirs = confirmedRemote + 1 - delay + std::lround(std::max(pingMs, 0) / 2.0 / frameMs);
    return int(std::clamp<std::int64_t>(frame - theirs, -999, 999));
}

int SuggestedDelay(int delay, int pingMs, int jitterMs, double frameMs) {
    if (pingMs < 0) return -1;  // nothing measured yet
    const double need = (pingMs + std::max(jitterMs, 0)) / 2.0 / frameMs;
    const int ideal = std::clamp(int(std::lround(need)), 0, kMaxDelay);
    if (ideal == delay || std::abs(need - delay) <= 0.75) return -1;
    return ideal;
}

std::string DelayAdvice(int delay, int suggested) {
    if (suggested < 0 || suggested == delay) return "";
    return "delay " + std::to_string(suggested) +
           (suggested > delay ? " would roll back less" : " would answer sooner");
}
