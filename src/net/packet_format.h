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
constexpr std::uint8_t kNetProtocol = 2;

enum class MessageKind : std::uint8_t {
    Hello = 1,  // joiner -> host: what it runs and asks for
    Welcome,    // host -> joiner: the game starts with this input delay
    Reject,     // host -> joiner: why the game cannot start
    Probe,      // either way: echo this back, to time the round trip
    Echo,
    Inputs,
    Goodbye,  // the session ends after the sender's last frame: the player quit, or the games went out of step
};

// Why a handshake ends without a game.
enum class RejectReason : std::uint8_t { Version = 1, Catalogue, Delay, Busy };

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
    // Inputs
    InputPacket Inputs;
    // Goodbye: the frames the sender runs in all, every input of which it sent
    // before; and the frame whose checksums differed, 0 when the player quit
    std::int64_t LastFrame = 0;
    std::int64_t OutOfStepFrame = 0;
};

constexpr std::size_t kMaxMessageBytes = 6 + 8 + 8 + 1 + InputPacket::kMaxInputs * 8 + 8 + 8;
using MessageBytes = std::array<std::uint8_t, kMaxMessageBytes>;

// Writes `m` into `out`; returns its size.
std::size_t EncodeMessage(const Message& m, MessageBytes& out);
// False, with `m` unspecified, for anything that is not a whole, sound message.
bool DecodeMessage(const std::uint8_t* data, std::size_t size, Message& m);

// FNV-1a over text: what the handshake compares of the program and its catalogue.
std::uint64_t TextHash(const char* text, std::size_t size);
