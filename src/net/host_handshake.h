#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/packet_format.h"

// What each side brings to the handshake.
struct Offer {
    std::uint64_t ProgramHash = 0;
    std::uint64_t CatalogueHash = 0;
    int Delay = -1;  // -1: chosen from the round trip
    double FrameMs = 1000.0 / 60;
    bool Watching = false;  // the joiner only watches: it says WatchHello and plays no seat
};

// The words both sides use for a refused handshake.
std::string RejectText(RejectReason reason);

// The host's handshake with every joiner at once, as decisions only: the link
// tells it what came from which slot and when, and carries out what it answers.
// Nothing here touches a socket or a clock, so any sequence of events can be
// played through it. A joiner says hello; the host checks what it runs and asks
// for, then times five round trips one after another; the first joiner through
// plays, with the input delay both asked for or the way there in whole frames.
class HostHandshake {
public:
    // ENet's peer slots, which the door and the watchers number the same way:
    // the session's opponent, every watcher, and eight newcomers at once.
    static constexpr std::size_t kSlots = 1 + kMaxWatchersAtOnce + 8;
    // A joiner's hello and the five probes take seven round trips.
    static constexpr std::uint64_t kJoinLimitUs = 5'000'000;
    static constexpr int kProbes = 5;

    struct Action {
        enum class Kind {
            Send,    // `Sent` to the joiner in `Slot`, reliably
            Refuse,  // tell the host's player `Why` the joiner in `Slot` is let go
            HangUp,  // once what was sent has gone: the joiner reads why, then goes
            Reset,   // at once: it is not answering anyway
            Play,    // the joiner in `Slot` plays: `Sent` is its welcome
        };
        Kind What;
        std::size_t Slot;
        Message Sent;
        std::string Why;
        std::uint64_t RoundTripUs = 0;  // Play: the shortest of its round trips
    };
    using Actions = std::vector<Action>;

    explicit HostHandshake(const Offer& mine) : mine_(mine) {}

    // Times are in microseconds on the link's clock. A connection completed in
    // `slot`; `since` is when its first datagram was seen.
    void Connected(std::size_t slot, std::uint64_t since);
    // The joiner hung up (`hungUp`), or its slot went to a newer attempt.
    void Left(std::size_t slot, bool hungUp, Actions& out);
    // A sound message from `slot`. False when it has no place here: the link counts it as dropped.
    bool Received(std::size_t slot, const Message& m, std::uint64_t now, Actions& out);
    // Lets go of the joiners that have not finished within their time.
    void Tick(std::uint64_t now, Actions& out);

    bool Knows(std::size_t slot) const { return slot < kSlots && joiners_[slot].Present; }
    bool Done() const { return done_; }
    // The ids this handshake gave its probes: an echo of any other is not believed.
    std::uint32_t NextProbeId() const { return nextProbeId_; }

private:
    struct Joiner {
        bool Present = false;
        bool Greeted = false;
        Message Hello;
        std::uint64_t Since = 0;
        int Probes = 0;
        std::uint32_t ProbeId = 0;
        std::uint64_t ProbeSent = 0;
        std::uint64_t Best = ~0ull;
    };
    Message Probe(Joiner& j, std::uint64_t now);

    Offer mine_;
    std::array<Joiner, kSlots> joiners_;
    std::uint32_t nextProbeId_ = 0;
    bool done_ = false;
};
