#pragma once
#include <cstdint>
#include <string>

// What the F10 line tells of the link, worked out from what the session and
// the link measure; free of both, so each rule is a plain function.

// How many frames this side runs ahead of the other (negative: behind). The
// other side's latest input is for its frame plus the input delay, and it was
// sent half a round trip ago, when that side was that many frames younger.
int FramesAhead(std::int64_t frame, std::int64_t confirmedRemote, int delay, int pingMs, double frameMs);

// The input delay the measured link calls for, or -1 when the one in use suits
// it. An input sent `delay` frames before it is due arrives in time when the
// delay covers the way there (half the round trip) and its usual swing (half
// the round trip's jitter); the delay that rounds that to whole frames is the
// one the handshake picks. A link near the middle between two delays would
// flip between them, so a change is suggested only once the need is a quarter
// frame past the middle.
int SuggestedDelay(int delay, int pingMs, int jitterMs, double frameMs);

// The words for a suggestion: more delay rolls back less, less answers sooner.
std::string DelayAdvice(int delay, int suggested);
