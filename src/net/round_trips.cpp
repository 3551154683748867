/*
 * Decides when to probe the link, stamps each probe with an id and its send time, and turns
 * believed echoes into a smoothed ping and jitter.
 */
#include "net/round_trips.h"

#include <algorithm>
#include <cstdlib>

bool RoundTrips::ProbeDue(std::uint64_t nowUs) {
    if (nowUs < nextProbeUs_) return false;
    nextProbeUs_ = nowUs + kProbeEveryUs;
    return true;
}

Message RoundTrips::Probe(std::uint64_t nowUs) {
    Message probe;
    probe.Kind = MessageKind::Probe;
    probe.ProbeId = nextId_++;
    probe.ProbeTime = nowUs;
    return probe;
}

void RoundTrips::ProbeSent(std::uint32_t id) { nextId_ = std::max(nextId_, id + 1); }

void RoundTrips::Start(std::uint64_t roundTripUs) { pingMs_ = int((roundTripUs + 500) / 1000); }

bool RoundTrips::Echo(const Message& echo, std::uint64_t nowUs) {
    // Refused when the id was never handed out, the time lies ahead of now, or it is over ten
    // seconds old; with nextId_ 5, id 5 is refused.
    if (echo.ProbeId >= nextId_ || echo.ProbeTime > nowUs || nowUs - echo.ProbeTime > kOldestEchoUs) return false;
    const int sample = int((nowUs - echo.ProbeTime + 500) / 1000);
    if (pingMs_ >= 0) jitterMs_ = SmoothedJitter(jitterMs_, pingMs_, sample);
    pingMs_ = SmoothedPing(pingMs_, sample);
    return true;
}

// Rounds to nearest: ping 40 and sample 60 give (120 + 60 + 2) / 4 = 45.
int SmoothedPing(int pingMs, int sampleMs) { return pingMs < 0 ? sampleMs : (3 * pingMs + sampleMs + 2) / 4; }

int SmoothedJitter(int jitterMs, int pingMs, int sampleMs) {
    return (3 * jitterMs + std::abs(sampleMs - pingMs) + 2) / 4;
}
