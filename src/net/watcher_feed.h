#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/host_handshake.h"
#include "net/packet_format.h"

// The host's watchers, as decisions only: the link tells it what came from
// which slot and when, and how far the session's confirmed inputs go; it
// answers with what to send and whom to let go. Nothing here touches a socket
// or a clock, so any sequence of events can be played through it.
//
// A watcher's place is taken by its hello and kept until it leaves or is let
// go. It gets the session's confirmed inputs from frame 0, as runs, on the
// reliable channel; what it has acknowledged bounds what may go next, so a
// watcher that stops reading holds a few messages of the host's memory and
// nothing else, and the players' frames never wait for it.
class WatcherFeed {
public:
    static constexpr std::size_t kSlots = HostHandshake::kSlots;
    // Messages a watcher may hold unacknowledged; messages that go to one watcher in a host frame.
    static constexpr int kUnacked = 16;
    static constexpr int kPerTick = 4;
    // A message stops after this many frames even with room for more runs: the
    // frames read for a message, and so a frame's work, stay bounded.
    static constexpr std::int64_t kFramesPerMessage = 2048;
    // A stretch that does not fill a message waits this long for more: a
    // watcher that follows live gets about ten messages a second, not sixty.
    static constexpr std::uint64_t kGatherUs = 100'000;
    // Behind for longer than this, a watcher is let go.
    static constexpr std::uint64_t kBehindLimitUs = 60'000'000;
    // An honest watcher acknowledges about ten times a second; three times that is no honest watcher.
    static constexpr int kMessagesPerSecond = 30;

    struct Settings {
        std::uint64_t ProgramHash = 0;
        std::uint64_t CatalogueHash = 0;
        bool Open = true;
        int Capacity = kMaxWatchersAtOnce;
        int DelayFrames = 180;
    };

    struct Action {
        enum class Kind {
            Send,        // `Sent` to the watcher in `Slot`, reliably
            HangUp,      // once what was sent has gone: the watcher reads why, then goes
            Disconnect,  // now, with what was queued for it thrown away
            Reset,       // at once, without a word: it is not to be heard any more
            News,        // one line for the host's player about the watcher in `Slot`: `Why`
        };
        Kind What;
        std::size_t Slot;
        Message Sent;
        std::string Why;
    };
    using Actions = std::vector<Action>;
    // Both seats' inputs of frame `f`, false when they are not known.
    using ReadInputs = std::function<bool(std::int64_t f, SeatInput& one, SeatInput& two)>;

    explicit WatcherFeed(const Settings& settings);

    // Times are in microseconds on the link's clock. A connection completed in
    // `slot`: it may be a watcher, once it says so.
    void Connected(std::size_t slot);
    // The connection in `slot` went: it hung up, or the link let it go.
    void Left(std::size_t slot, Actions& out);
    // A datagram came from `slot`, sound or not. False when it is beyond what
    // the slot may send: the one who sent it is let go.
    bool Heard(std::size_t slot, std::uint64_t now, Actions& out);
    // A sound message from `slot`. False when it has no place here: the link counts it as dropped.
    bool Received(std::size_t slot, const Message& m, Actions& out);
    // One host frame: frames before `available` may go to the watchers (the
    // confirmed ones less the delay; at the end, all of them), and the players
    // have run `playersFrame` frames.
    void Tick(std::uint64_t now, std::int64_t available, std::int64_t playersFrame, const ReadInputs& read,
              Actions& out);
    // The session ended after `lastFrame` frames: every watcher hears so and goes.
    void Goodbye(std::int64_t lastFrame, Actions& out);

    bool Knows(std::size_t slot) const { return slot < kSlots && places_[slot].State != Place::Free; }
    bool IsWatcher(std::size_t slot) const { return slot < kSlots && places_[slot].State == Place::Watching; }
    // Whether every watcher has been sent the frames before `frames`.
    bool AllSent(std::int64_t frames) const;
    int Watching() const;
    // Watchers let go for falling too far behind or sending too much.
    long Dropped() const { return dropped_; }

private:
    struct Place {
        enum { Free, Newcomer, Watching } State = Free;
        std::int64_t Sent = 0;  // frames sent: every one before this
        std::int64_t Held = 0;  // frames the watcher said it holds
        // Where each unacknowledged message ends, the oldest first.
        std::array<std::int64_t, kUnacked> Ends{};
        int Unacked = 0;
        std::uint64_t LastSent = 0;
        bool Behind = false;
        std::uint64_t BehindSince = 0;
        std::int64_t BehindUntil = 0;  // it is behind until it holds this frame
        std::uint64_t Second = 0;      // when the slot's current second of messages began
        int InSecond = 0;
    };
    void Refuse(std::size_t slot, RejectReason reason, Actions& out);
    void Drop(std::size_t slot, Action::Kind how, const char* why, Actions& out);
    // Builds the next message from `p.Sent` on; false when it would be a part
    // message that may still wait for more.
    bool Next(Place& p, std::uint64_t now, std::int64_t available, std::int64_t playersFrame, const ReadInputs& read,
              Message& m) const;

    Settings settings_;
    std::array<Place, kSlots> places_{};
    long dropped_ = 0;
};
