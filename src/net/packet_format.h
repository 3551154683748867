#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "net/rollback_session.h"

// What the two computers of an online game say to each other, byte for byte:
// every message starts with the game's mark and the protocol version, then its
// kind; numbers are little-endian whatever the machine. A message is read only
// when its size and every value in it can be true; anything else is dropped.
constexpr std::uint32_t kNetMagic = 0x544E564B;  // "KVNT"
constexpr std::uint8_t kNetProtocol = 3;

enum class MessageKind : std::uint8_t {
    Hello = 1,  // joiner -> host: what it runs and asks for
    Welcome,    // host -> joiner: the game starts with this input delay
    Reject,     // host -> joiner: why the game cannot start
    Probe,      // either way: echo this back, to time the round trip
    Echo,
    Inputs,
    Goodbye,  // the session ends after the sender's last frame: the player quit, or the games went out of step
    // A watcher's side: it asks the host to watch, is welcomed (or rejected),
    // then receives both seats' confirmed inputs and says how far it holds them.
    // The host's goodbye names the session's last frame.
    WatchHello,    // watcher -> host: what it runs
    WatchWelcome,  // host -> watcher: the inputs come this many frames behind the players
    WatchInputs,   // host -> watcher: a stretch of the session's confirmed frames
    WatchAck,      // watcher -> host: it holds every frame before this one
};

// Why a handshake ends without a game.
enum class RejectReason : std::uint8_t {
    Version = 1,
    Catalogue,
    Delay,
    Busy,
    NoWatchers,    // the host lets nobody watch
    WatchersFull,  // every watcher's place is taken
};

// The most watchers a host serves at once.
constexpr int kMaxWatchersAtOnce = 8;

// Frames in a row through which both seats held the same inputs.
struct WatchRun {
    SeatInput Seats[2];
    std::uint16_t Frames = 0;  // 1 or more
};

// What a watcher receives: the confirmed inputs of frames First, First + 1, ...
// as runs, and how far the players are, so it can say how far behind it is.
struct WatchPacket {
    static constexpr int kMaxRuns = 48;
    std::int64_t First = 0;
    std::int32_t RunCount = 0;
    WatchRun Runs[kMaxRuns];
    std::int64_t PlayersFrame = 0;  // the frame the host's session had run when this was sent
    std::uint8_t Watching = 0;      // watchers the host serves, this one included
};

struct Message {
    MessageKind Kind = MessageKind::Goodbye;
    // Hello
    std::uint64_t ProgramHash = 0;
    std::uint64_t CatalogueHash = 0;
    std::int8_t AskedDelay = -1;  // -1: from the round trip
    // Welcome
    std::uint8_t Delay = 0;
    // Reject
    RejectReason Reason = RejectReason::Version;
    // Probe, Echo
    std::uint32_t ProbeId = 0;
    std::uint64_t ProbeTime = 0;
    // Inputs; and the watchers the host serves, for the joiner's status line
    InputPacket Inputs;
    std::uint8_t Watching = 0;
    // WatchHello: ProgramHash and CatalogueHash, as Hello
    // WatchWelcome
    std::uint16_t WatchDelay = 0;  // frames, at most kMaxWatchDelay
    // WatchInputs
    WatchPacket Watched;
    // WatchAck
    std::int64_t Held = 0;
    // Goodbye: the frames the sender runs in all, every input of which it sent
    // before; and the frame whose checksums differed, 0 when the player quit
    std::int64_t LastFrame = 0;
    std::int64_t OutOfStepFrame = 0;
};

// The longest delay a host may keep its watchers behind: a minute.
constexpr int kMaxWatchDelay = 60 * 60;

// A WatchInputs message is the longest.
constexpr std::size_t kMaxMessageBytes = 6 + 8 + 1 + WatchPacket::kMaxRuns * (2 * 8 + 2) + 8 + 1;
static_assert(kMaxMessageBytes >= 6 + 8 + 8 + 1 + InputPacket::kMaxInputs * 8 + 8 + 8 + 1);
using MessageBytes = std::array<std::uint8_t, kMaxMessageBytes>;

// Writes `m` into `out`; returns its size.
std::size_t EncodeMessage(const Message& m, MessageBytes& out);
// False, with `m` unspecified, for anything that is not a whole, sound message.
bool DecodeMessage(const std::uint8_t* data, std::size_t size, Message& m);

// FNV-1a over text: what the handshake compares of the program and its catalogue.
std::uint64_t TextHash(const char* text, std::size_t size);
