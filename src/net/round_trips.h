#pragma once
#include <cstdint>

#include "net/packet_format.h"

// The link's round trips: when to probe, which echoes to believe, and the ping
// and jitter they make. No socket and no clock: times are microseconds on the
// link's clock, passed in.
class RoundTrips {
public:
    static constexpr std::uint64_t kProbeEveryUs = 500'000;
    // An echo older than this is not one of ours.
    static constexpr std::uint64_t kOldestEchoUs = 10'000'000;

    // A probe when one is due at `nowUs`, the first one at once.
    bool ProbeDue(std::uint64_t nowUs);
    Message Probe(std::uint64_t nowUs);
    // The handshake's probes go out under ids of their own: their echoes are believed too.
    void ProbeSent(std::uint32_t id);
    // The handshake's shortest round trip starts the ping.
    void Start(std::uint64_t roundTripUs);
    // An echo heard at `nowUs`. False when it cannot answer a probe of ours:
    // only the time this side put in its own probe is believed.
    bool Echo(const Message& echo, std::uint64_t nowUs);

    int PingMs() const { return pingMs_; }
    int JitterMs() const { return jitterMs_; }

private:
    std::uint64_t nextProbeUs_ = 0;
    std::uint32_t nextId_ = 0;
    int pingMs_ = -1;
    int jitterMs_ = 0;
};

// The ping after one more round trip of `sampleMs`: three parts the old, one the new; the first sample
// (`pingMs` below 0) stands alone.
int SmoothedPing(int pingMs, int sampleMs);
// How far the round trips stray from the ping, smoothed as the ping is.
int SmoothedJitter(int jitterMs, int pingMs, int sampleMs);
