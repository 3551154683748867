/*
 * Describes, prints, parses and classifies the addresses a player can be reached at. One table
 * gives each candidate kind its text name and ICE type preference. CandidatePriority packs that
 * preference with a local one, CandidateLine writes the one-line text form, and ParseCandidateLine
 * accepts only that exact form back. HostCandidates gathers the machine's IPv4 interfaces that are
 * up, and PathOf classifies a hosting/joining pair.
 */
#include "ice/candidate.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <bit>

namespace {

// Lines longer than the 64-character lobby form are refused before any parsing.
constexpr std::size_t kMaxLine = 64;

// Pairs a candidate kind with its text name and with the type preference that CandidatePriority
// puts in the top byte.
struct KindName {
    CandidateKind kind;
    std::string_view name;
    std::uint8_t typePreference;
};
// A router's mapping is kept by the router for the game, so it is trusted above what a STUN server saw.
constexpr std::array<KindName, 5> kKinds{{
    {CandidateKind::Host, "host", 126},
    {CandidateKind::Mapped, "mapped", 115},
    {CandidateKind::ServerReflexive, "srflx", 100},
    {CandidateKind::PeerReflexive, "prflx", 110},
    {CandidateKind::Relay, "relay", 0},
}};

// Every CandidateKind value has an entry, so the final fallback to the host entry is reached only
// for a value outside the enum.
const KindName& KindOf(CandidateKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

// Reads a decimal number without sign or leading zero, at most `max`, up to the first byte not a digit.
std::optional<std::uint32_t> Number(std::string_view& text, std::uint32_t max) {
    std::size_t n = 0;
    std::uint64_t value = 0;
    while (n < text.size() && n < 10 && text[n] >= '0' && text[n] <= '9') value = value * 10 + (text[n++] - '0');
    // At most 10 digits are read into 64 bits, so the value cannot overflow, and the max test
    // refuses e.g. "4294967296". The leading-zero rule applies only past one digit: "0" passes and
    // "07" fails. The text is consumed only on success.
    if (n == 0 || (n > 1 && text[0] == '0') || value > max) return std::nullopt;
    text.remove_prefix(n);
    return std::uint32_t(value);
}

// Consumes one expected separator, leaving the text untouched when it is absent.
bool Take(std::string_view& text, char c) {
    if (text.empty() || text[0] != c) return false;
    text.remove_prefix(1);
    return true;
}

// Addresses no player can have: "this network", multicast, reserved and broadcast.
bool Routable(std::uint32_t ip) { return (ip >> 24) != 0 && (ip >> 28) < 0xe; }

// Counts the leading one bits of the mask, so 0xffffff00 gives 24. A mask with gaps counts only
// its leading run.
std::uint8_t PrefixOf(std::uint32_t mask) { return std::uint8_t(std::countl_one(mask)); }

}  // namespace

// The type preference goes in bits 24..31, the local preference in bits 8..23, and 255 in the low
// byte. For example, Host (126) with local preference 65535 gives 2113929216 + 16776960 + 255 =
// 2130706431, the figure in the header's example.
std::uint32_t CandidatePriority(CandidateKind kind, std::uint16_t localPreference) {
    return (std::uint32_t(KindOf(kind).typePreference) << 24) | (std::uint32_t(localPreference) << 8) | 255;
}

// Fields go in the order ParseCandidateLine reads them: kind name, address and port in
// EndpointText's form, '/', prefix, a space, then priority.
std::string CandidateLine(const Candidate& c) {
    return std::string(KindOf(c.kind).name) + ' ' + EndpointText(c.address) + '/' + std::to_string(c.prefixLength) +
           ' ' + std::to_string(c.priority);
}

std::optional<Candidate> ParseCandidateLine(std::string_view line) {
    if (line.size() > kMaxLine) return std::nullopt;
    Candidate c;
    const KindName* kind = nullptr;
    // A name must be followed by a space, so a line starting "hostx" matches nothing. No kind name
    // is a prefix of another, so at most one entry matches.
    for (const KindName& k : kKinds)
        if (line.size() > k.name.size() && line.substr(0, k.name.size()) == k.name && line[k.name.size()] == ' ')
            kind = &k;
    if (!kind) return std::nullopt;
    c.kind = kind->kind;
    line.remove_prefix(kind->name.size() + 1);
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0 && !Take(line, '.')) return std::nullopt;
        const auto value = Number(line, 255);
        if (!value) return std::nullopt;
        c.address.ip = (c.address.ip << 8) | *value;
    }
    if (!Take(line, ':')) return std::nullopt;
    const auto port = Number(line, 65535);
    // Port 0 is refused along with a missing port.
    if (!port || *port == 0) return std::nullopt;
    c.address.port = std::uint16_t(*port);
    if (!Take(line, '/')) return std::nullopt;
    // The prefix must be 1..32, and exactly 32 for any kind but Host.
    const auto prefix = Number(line, 32);
    // Only a machine's own address belongs to a network; every other kind is one address.
    if (!prefix || *prefix == 0 || (c.kind != CandidateKind::Host && *prefix != 32)) return std::nullopt;
    c.prefixLength = std::uint8_t(*prefix);
    if (!Take(line, ' ')) return std::nullopt;
    const auto priority = Number(line, 0xffffffffu);
    // Any bytes left after the priority, or an address Routable rejects, refuse the whole line.
    // For example, 224.x.x.x has top nibble 0xe and is refused.
    if (!priority || !line.empty() || !Routable(c.address.ip)) return std::nullopt;
    c.priority = *priority;
    return c;
}

// Each entry matches when ip and network agree in their top `prefix` bits; shifting both right by
// 32 - prefix drops the host part. All prefixes are 8..16, so the shift stays within 16..24.
bool PrivateAddress(std::uint32_t ip) {
    static constexpr struct {
        std::uint32_t network;
        int prefix;
    } kPrivate[] = {{0x0a000000, 8}, {0xac100000, 12}, {0xc0a80000, 16}, {0x64400000, 10}, {0xa9fe0000, 16}};
    return std::any_of(std::begin(kPrivate), std::end(kPrivate),
                       [&](const auto& n) { return (ip >> (32 - n.prefix)) == (n.network >> (32 - n.prefix)); });
}

// Only IPv4 interfaces that are up and have an address are listed. Loopback ones are held aside
// and returned only when no other address qualified, and each list stops at kMaxCandidates.
std::vector<Candidate> HostCandidates(std::uint16_t port) {
    std::vector<Candidate> found, loopback;
    ifaddrs* list = nullptr;
    // When the interfaces cannot be listed, the result is empty and there is nothing to free.
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
        Candidate c;
        c.address.ip = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        c.address.port = port;
        c.prefixLength = i->ifa_netmask
                             ? PrefixOf(ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr))
                             : 32;
        // A missing or all-zero mask becomes 32, a single address. A prefix of 0 would put every
        // address in one network, and ParseCandidateLine refuses it.
        if (c.prefixLength == 0) c.prefixLength = 32;
        if (!Routable(c.address.ip)) continue;
        std::vector<Candidate>& into = (i->ifa_flags & IFF_LOOPBACK) ? loopback : found;
        if (into.size() < kMaxCandidates) into.push_back(c);
    }
    freeifaddrs(list);
    // Local preference falls by one per position in the chosen list: 65535 for the first, 65534
    // for the second, and so on.
    std::vector<Candidate>& chosen = found.empty() ? loopback : found;
    // The interfaces in the order the system lists them: the first is usually the one with the default route.
    for (std::size_t n = 0; n < chosen.size(); ++n)
        chosen[n].priority = CandidatePriority(CandidateKind::Host, std::uint16_t(65535 - n));
    return chosen;
}

// An enum value with no case falls through to "unknown".
const char* PathName(Path path) {
    switch (path) {
    case Path::Lan:
        return "lan";
    case Path::Direct:
        return "direct";
    case Path::Mapped:
        return "mapped";
    case Path::Punched:
        return "punched";
    case Path::Relay:
        return "relay";
    }
    return "unknown";
}

// A relay on either side decides the path first. Two host candidates in one network are a LAN.
// Otherwise the hosting side's kind decides: mapped, direct for a host address, punched for
// anything else.
Path PathOf(const Candidate& hosts, const Candidate& joins) {
    if (hosts.kind == CandidateKind::Relay || joins.kind == CandidateKind::Relay) return Path::Relay;
    if (hosts.kind == CandidateKind::Host && joins.kind == CandidateKind::Host) {
        // Each must be in the other's network: a wide network claimed by one side alone does not make a LAN.
        const int prefix = std::clamp<int>(std::max(hosts.prefixLength, joins.prefixLength), 1, 32);
        const std::uint32_t mask = ~std::uint32_t(0) << (32 - prefix);
        if ((hosts.address.ip & mask) == (joins.address.ip & mask)) return Path::Lan;
    }
    if (hosts.kind == CandidateKind::Mapped) return Path::Mapped;
    if (hosts.kind == CandidateKind::Host) return Path::Direct;
    return Path::Punched;
}
