#pragma once
#include <chrono>
#include <cstdint>

#include "net/enet_link.h"

// What a frame of an online session has heard: the link's news and the session's figures.
struct SessionNews {
    EnetLink::Event Event = EnetLink::Event::None;
    bool Desynced = false;                        // this side saw the checksums differ
    std::int64_t PeerLastFrame = 0;               // the frame the other side's goodbye named
    std::int64_t End = 0;                         // the session's last frame as known so far
    bool Waiting = false;                         // for the other side's inputs, short of the end
    std::chrono::steady_clock::duration Quiet{};  // since the other side's last new input
};

// What the news does to the session.
enum class SessionTurn {
    PlayOn,     // nothing ends it
    OutOfStep,  // the checksums differed, here or there: it stops on this frame
    PeerLeft,   // it ends after the frame the other side's goodbye named
    HungUp,     // it ends after the last frame both sides' inputs are known of
    Silent,     // the same, the other side having sent no new input for kSilenceLimit
};

// A frame of a running session. Whichever side sees the checksums differ first
// tells the other, so both write their logs; the other side's goodbye names its
// last frame, and this side plays on to it or goes back to it.
SessionTurn TurnWhilePlaying(const SessionNews& news);

// While this side leaves, having said goodbye, and waits for the other side's
// inputs up to its end: the other side's goodbye may end it earlier, and
// anything else the link brings, or silence, ends it where the inputs stop.
SessionTurn TurnWhileLeaving(const SessionNews& news);
