#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ice/endpoint.h"

// Where a player can be reached, best first.
enum class CandidateKind : std::uint8_t {
    Host,             // an address of the machine itself
    Mapped,           // the router's port mapping (UPnP/NAT-PMP)
    ServerReflexive,  // what a STUN server saw
    PeerReflexive,    // what the other player saw
    Relay,            // an address on a TURN server
};

struct Candidate {
    CandidateKind kind = CandidateKind::Host;
    Endpoint address;
    std::uint8_t prefixLength = 32;  // host: its network, to tell players on one LAN
    std::uint32_t priority = 0;
};

constexpr std::size_t kMaxCandidates = 8;

// The usual ICE priority: the kind first, then the machine's own preference among its addresses.
std::uint32_t CandidatePriority(CandidateKind kind, std::uint16_t localPreference);

// The short text the lobby carries, at most 64 characters: "host 192.168.1.20:7777/24 2130706431".
std::string CandidateLine(const Candidate& c);
// A line from the other player, untrusted: anything but exactly what CandidateLine writes is refused.
std::optional<Candidate> ParseCandidateLine(std::string_view line);

// An address of a private network (RFC 1918, a carrier's NAT, link-local): a
// relay lets nobody write from one, and a permission for it is refused.
bool PrivateAddress(std::uint32_t ip);

// The machine's own IPv4 addresses on interfaces that are up, each with `port`;
// loopback only when there is nothing else.
std::vector<Candidate> HostCandidates(std::uint16_t port);

enum class Path : std::uint8_t { Lan, Direct, Mapped, Punched, Relay };
const char* PathName(Path path);  // "lan", "direct", "mapped", "punched", "relay"

// The path of a pair as both sides name it: `hosts` is the hosting side's
// candidate, `joins` the joiner's.
Path PathOf(const Candidate& hosts, const Candidate& joins);
