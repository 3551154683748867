// The lobby's lines of candidates, read from a stranger, and the names of the paths a pair can take.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ice/candidate.h"

namespace {

// Packs four octets with the first in the top byte: Ip(192, 168, 1, 20) gives 0xC0A80114.
constexpr std::uint32_t Ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

// Prefix defaults to 32, a single address, and priority defaults to 0.
Candidate Make(CandidateKind kind, std::uint32_t ip, std::uint16_t port, std::uint8_t prefix = 32,
               std::uint32_t priority = 0) {
    return {kind, {ip, port}, prefix, priority};
}

TEST(CandidateLines, GoodLinesReadBackAsWritten) {
    // The rows cover every kind, ports 1 and 65535, priorities 0 and 4294967295 (the uint32
    // maximum), and prefixes from 32 down to 1.
    const Candidate cases[] = {
        Make(CandidateKind::Host, Ip(192, 168, 1, 20), 7777, 24, 2130706431),
        Make(CandidateKind::Mapped, Ip(198, 51, 100, 9), 65535, 32, 0),
        Make(CandidateKind::ServerReflexive, Ip(203, 0, 113, 1), 1, 32, 4294967295u),
        Make(CandidateKind::PeerReflexive, Ip(1, 0, 0, 0), 5000, 32, 42),
        Make(CandidateKind::Relay, Ip(223, 255, 255, 255), 3478, 32, 16777215),
        Make(CandidateKind::Host, Ip(127, 0, 0, 1), 7000, 8, 1),
        Make(CandidateKind::Host, Ip(10, 0, 0, 1), 7000, 1, 1),
    };
    for (const Candidate& c : cases) {
        const std::string line = CandidateLine(c);
        // Every line the writer produces must fit the 64-character limit that the reader enforces.
        EXPECT_LE(line.size(), 64u) << line;
        const auto back = ParseCandidateLine(line);
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(back->kind, c.kind) << line;
        EXPECT_EQ(back->address, c.address) << line;
        EXPECT_EQ(back->prefixLength, c.prefixLength) << line;
        EXPECT_EQ(back->priority, c.priority) << line;
    }
    // The written form is the kind word, a space, dotted ip:port/prefix, a space, and the decimal
    // priority.
    EXPECT_EQ(CandidateLine(cases[0]), "host 192.168.1.20:7777/24 2130706431");
    EXPECT_EQ(CandidateLine(cases[2]), "srflx 203.0.113.1:1/32 4294967295");
}

TEST(CandidateLines, AnythingElseIsRefused) {
    // The parser accepts only the exact written form: no case change, no extra or missing space,
    // no newline, no missing field, no leading zeros, no sign or hex, octets 0..255, port
    // 1..65535, prefix 1..32, a priority that fits 32 bits, a prefix under 32 only on a host
    // candidate, and no address in 0.x.x.x, 224 or above, or IPv6.
    const char* cases[] = {
        "",
        "host",
        "host ",
        "HOST 192.168.1.20:7777/24 1",
        "lan 192.168.1.20:7777/24 1",
        "host  192.168.1.20:7777/24 1",
        " host 192.168.1.20:7777/24 1",
        "host 192.168.1.20:7777/24 1 ",
        "host 192.168.1.20:7777/24 1\n",
        "host 192.168.1.20:7777/24",
        "host 192.168.1.20:7777 1",
        "host 192.168.1.20/24 1",
        "host 192.168.1:7777/24 1",
        "host 192.168.1.20.5:7777/24 1",
        "host 192.168.1.256:7777/24 1",
        "host 192.168.01.20:7777/24 1",
        "host 192.168.1.-1:7777/24 1",
        "host 192.168.1.20:0/24 1",
        "host 192.168.1.20:65536/24 1",
        "host 192.168.1.20:07777/24 1",
        "host 192.168.1.20:7777/0 1",
        "host 192.168.1.20:7777/33 1",
        "host 192.168.1.20:7777/24 4294967296",
        "host 192.168.1.20:7777/24 99999999999",
        "host 192.168.1.20:7777/24 01",
        "host 192.168.1.20:7777/24 -1",
        "host 192.168.1.20:7777/24 0x10",
        "srflx 198.51.100.9:7777/24 1",  // only a machine's own address has a network
        "host 0.0.0.0:7777/24 1",
        "host 0.1.2.3:7777/24 1",
        "host 224.0.0.1:7777/32 1",
        "host 255.255.255.255:7777/32 1",
        "host ::1:7777/24 1",
        "host 192.168.1.20:7777/24 1xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    };
    // Each refusal shows up as an empty optional.
    for (const char* line : cases) EXPECT_FALSE(ParseCandidateLine(line)) << '"' << line << '"';
    // A NUL inside the line, and a well-formed line padded past the limit.
    constexpr char kNul[] = "host 192.168.1.20:7777/24 1\0";
    EXPECT_FALSE(ParseCandidateLine(std::string_view(kNul, sizeof kNul - 1)));
    // The padding pushes a valid line past 64 characters, so it is refused on length alone.
    EXPECT_FALSE(ParseCandidateLine("host 192.168.1.20:7777/24 1" + std::string(40, ' ')));
}

TEST(CandidatePriorities, KindsRankAsTheyAreTrusted) {
    // Kind outranks the second argument: even 0 for a better kind beats 65535 for the next, giving
    // the order Host, Mapped, PeerReflexive, ServerReflexive, Relay.
    EXPECT_GT(CandidatePriority(CandidateKind::Host, 0), CandidatePriority(CandidateKind::Mapped, 65535));
    EXPECT_GT(CandidatePriority(CandidateKind::Mapped, 0), CandidatePriority(CandidateKind::PeerReflexive, 65535));
    EXPECT_GT(CandidatePriority(CandidateKind::PeerReflexive, 0),
              CandidatePriority(CandidateKind::ServerReflexive, 65535));
    EXPECT_GT(CandidatePriority(CandidateKind::ServerReflexive, 0), CandidatePriority(CandidateKind::Relay, 65535));
    // Within one kind, the higher second argument gives the higher priority.
    EXPECT_GT(CandidatePriority(CandidateKind::Host, 2), CandidatePriority(CandidateKind::Host, 1));
}

TEST(HostCandidates, TheMachinesOwnAddressesWithTheGamesPort) {
    // Reads the real machine's interfaces, so the exact count varies.
    const auto found = HostCandidates(7777);
    ASSERT_FALSE(found.empty());  // loopback at least
    ASSERT_LE(found.size(), kMaxCandidates);
    // The first octet (ip >> 24) of 127 marks loopback, which is allowed only when it is the only
    // address found.
    const bool onlyLoopback = found.size() == 1 && (found[0].address.ip >> 24) == 127;
    for (const Candidate& c : found) {
        EXPECT_EQ(c.kind, CandidateKind::Host);
        EXPECT_EQ(c.address.port, 7777);
        EXPECT_TRUE(onlyLoopback || (c.address.ip >> 24) != 127) << EndpointText(c.address);
        // Every found candidate must survive its own line format.
        EXPECT_TRUE(ParseCandidateLine(CandidateLine(c))) << CandidateLine(c);
    }
}

TEST(Paths, BothSidesNameAPairAlike) {
    using K = CandidateKind;
    struct Case {
        const char* name;
        Candidate hosts, joins;
        Path path;
    };
    const Case cases[] = {
        {"one home network", Make(K::Host, Ip(192, 168, 1, 10), 1, 24), Make(K::Host, Ip(192, 168, 1, 20), 1, 24),
         Path::Lan},
        {"the narrower network decides", Make(K::Host, Ip(10, 0, 1, 10), 1, 16), Make(K::Host, Ip(10, 0, 2, 10), 1, 24),
         Path::Direct},
        {"two homes", Make(K::Host, Ip(203, 0, 113, 5), 1, 24), Make(K::Host, Ip(192, 168, 1, 20), 1, 24),
         Path::Direct},
        {"host public, joiner behind a router", Make(K::Host, Ip(203, 0, 113, 5), 1, 24),
         Make(K::ServerReflexive, Ip(198, 51, 100, 7), 1), Path::Direct},
        {"joiner seen from its router", Make(K::Host, Ip(198, 51, 100, 7), 1, 24),
         Make(K::PeerReflexive, Ip(198, 51, 100, 7), 2), Path::Direct},
        {"host's router maps the port", Make(K::Mapped, Ip(198, 51, 100, 9), 1),
         Make(K::Host, Ip(203, 0, 113, 20), 1, 24), Path::Mapped},
        {"mapped to a punched joiner", Make(K::Mapped, Ip(198, 51, 100, 9), 1),
         Make(K::ServerReflexive, Ip(198, 51, 100, 7), 1), Path::Mapped},
        {"both behind routers", Make(K::ServerReflexive, Ip(198, 51, 100, 9), 1),
         Make(K::ServerReflexive, Ip(198, 51, 100, 7), 1), Path::Punched},
        {"host seen by the joiner", Make(K::PeerReflexive, Ip(198, 51, 100, 9), 1),
         Make(K::Host, Ip(192, 168, 1, 20), 1, 24), Path::Punched},
        {"host's relay", Make(K::Relay, Ip(192, 0, 2, 50), 1), Make(K::Host, Ip(192, 168, 1, 20), 1, 24), Path::Relay},
        {"joiner's relay to a public host", Make(K::Host, Ip(203, 0, 113, 5), 1, 24),
         Make(K::Relay, Ip(192, 0, 2, 50), 1), Path::Relay},
        {"mapped host, relayed joiner", Make(K::Mapped, Ip(198, 51, 100, 9), 1), Make(K::Relay, Ip(192, 0, 2, 50), 1),
         Path::Relay},
    };
    // The expected path is compared by its name, so the hosting side's candidate is always the
    // first argument to PathOf.
    for (const Case& c : cases) EXPECT_STREQ(PathName(PathOf(c.hosts, c.joins)), PathName(c.path)) << c.name;
}

}  // namespace
