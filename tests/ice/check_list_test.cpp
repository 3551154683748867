// Two players' check lists wired to each other through a small simulated
// internet: homes behind routers that map ports, a relay, and a stranger.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ice/check_list.h"

namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

// Same packing as in the candidate tests: the first octet goes in the top byte.
constexpr std::uint32_t Ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

// Each candidate gets the top priority within its kind, so the ranking in these tests comes from
// kind alone.
Candidate Make(CandidateKind kind, Endpoint at, std::uint8_t prefix = 32) {
    return {kind, at, prefix, CandidatePriority(kind, 65535)};
}

// A home router: what goes out leaves from its outside address; what comes in
// passes only from where something went out to, unless the port is forwarded.
struct Router {
    // An outside address of 0 means no router: the player sends and receives from its socket as it
    // is.
    std::uint32_t outside = 0;
    // When keepsPort is false, the port taken from ports for a destination already seen is reused,
    // and only a new destination gets nextPort.
    bool keepsPort = true;  // else a new outside port for every destination
    std::optional<std::uint16_t> forwarded;
    // The outside port used for each destination, ordered by ip and then port.
    std::map<Endpoint, std::uint16_t, bool (*)(Endpoint, Endpoint)> ports{
        [](Endpoint a, Endpoint b) { return a.ip != b.ip ? a.ip < b.ip : a.port < b.port; }};
    // Incoming traffic to an outside port passes only if that exact (port, remote) pair was opened
    // by an outgoing send.
    std::set<std::pair<std::uint16_t, std::uint64_t>> opened;  // outside port, remote
    // In the relay case, the joiner's first send, to the host's inside address, took 40000, and
    // its send to the relay took 40001.
    std::uint16_t nextPort = 40000;
};

// Puts the 32-bit ip above the 16-bit port, giving one distinct key per endpoint.
std::uint64_t Key(Endpoint e) { return std::uint64_t(e.ip) << 16 | e.port; }

struct Player {
    Endpoint socket;  // the game's socket, on the machine itself
    std::uint8_t prefix = 24;
    Router router;      // none when its outside address is 0
    bool deaf = false;  // nothing reaches it
};

bool SameNetwork(const Player& a, Endpoint to, std::uint8_t prefix) {
    // Prefix 24 gives a mask of 0xFFFFFF00, so only the first three octets are compared.
    const std::uint32_t mask = ~0u << (32 - prefix);
    return (a.socket.ip & mask) == (to.ip & mask);
}

// A datagram waiting to arrive: its arrival time, the receiving player's index, and the source as
// the receiver will see it after any router rewrite.
struct InFlight {
    ms due;
    int to;
    Endpoint from;
    Datagram d;
};

// Carries datagrams between two players (0: the host, 1: the joiner), 10 ms each way.
class Internet {
public:
    Player players[2];
    std::vector<InFlight> flying;
    int sent = 0;

    // Counts every send, including ones that never arrive, which the failure test relies on.
    void Send(int from, const Datagram& d, ms now) {
        ++sent;
        Player& p = players[from];
        Endpoint source = p.socket;
        // Traffic addressed inside the sender's own network skips the router and keeps the socket
        // as its source.
        if (p.router.outside && !SameNetwork(p, d.to, p.prefix)) {
            Router& r = p.router;
            auto found = r.ports.find(d.to);
            // A forwarded port is the socket's way out too, as it is on most home routers.
            const std::uint16_t port = r.forwarded              ? *r.forwarded
                                       : r.keepsPort            ? p.socket.port
                                       : found != r.ports.end() ? found->second
                                                                : r.nextPort++;
            // Recording both the port map and the opened pair lets replies from that destination
            // come back through this port.
            r.ports[d.to] = port;
            r.opened.insert({port, Key(d.to)});
            source = {r.outside, port};
        }
        // A datagram is queued for any other player who is not deaf and would accept it, 10 ms
        // after it was sent.
        for (int to = 0; to < 2; ++to) {
            if (to == from || players[to].deaf) continue;
            const Player& q = players[to];
            // Delivered directly only when addressed to the receiver's socket and the receiver
            // either has no router or the source lies in its own network.
            const bool local = d.to == q.socket && (!q.router.outside || SameNetwork(q, source, q.prefix));
            bool through = false;
            if (q.router.outside && d.to.ip == q.router.outside) {
                const Router& r = q.router;
                // Through the receiver's router only if the port is forwarded, or an earlier send
                // opened it toward this very source.
                through = (r.forwarded && *r.forwarded == d.to.port) || r.opened.count({d.to.port, Key(source)});
            }
            if (local || through) flying.push_back({now + 10ms, to, source, d});
        }
    }
};

struct Pairing {
    Internet net;
    std::optional<CheckList> lists[2];
    // Filled by Note the first time a side's state leaves Going.
    ms chosenAt[2] = {};  // when each side stopped going, Chosen or Failed
    bool done[2] = {};

    void Note(int side, ms now) {
        // Records once, so the first time a side stops is kept even if its state changes later.
        if (!done[side] && lists[side]->State() != CheckList::Outcome::Going) done[side] = true, chosenAt[side] = now;
    }

    // Runs both lists for up to 20 s of simulated time in 5 ms steps.
    void Run() {
        std::vector<Datagram> out;
        for (ms now = 0ms; now <= 20000ms; now += 5ms) {
            std::vector<InFlight> due;
            // Due datagrams are pulled out before any are handled, so replies sent now, due 10 ms
            // later, wait for a later step.
            std::erase_if(net.flying, [&](const InFlight& f) {
                if (f.due > now) return false;
                due.push_back(f);
                return true;
            });
            for (const InFlight& f : due) {
                // An answer to a resent check may come after the first was taken: refused then.
                out.clear();
                // The receiver sees the source after any router rewrite, not the sender's own
                // socket.
                lists[f.to]->Receive(f.from, f.d.bytes.data(), f.d.size, now, out);
                Note(f.to, now);
                for (const Datagram& d : out) net.Send(f.to, d, now);
            }
            // Ends early once neither side is Going, so chosenAt and sent stop where the lists
            // stopped.
            bool going = false;
            for (int side = 0; side < 2; ++side) {
                out.clear();
                const auto outcome = lists[side]->Step(now, out);
                Note(side, now);
                for (const Datagram& d : out) net.Send(side, d, now);
                going |= outcome == CheckList::Outcome::Going;
            }
            if (!going) return;
        }
    }
};

// Each pair is a username fragment and a password.
const Credentials kHost{"hOsT", "host-password-0123456789"}, kJoiner{"j01n", "joiner-password-012345678"};

struct Case {
    const char* name;
    Player host, joiner;
    std::vector<Candidate> hostCandidates, joinerCandidates;
    Path path;
    Endpoint hostReachedAt, joinerReachedAt;  // each side's Remote() on the other
};

// The outside address, whether the router keeps the socket's port, and an optional forwarded port.
Router Behind(std::uint32_t outside, bool keepsPort = true, std::optional<std::uint16_t> forwarded = {}) {
    Router r;
    r.outside = outside;
    r.keepsPort = keepsPort;
    r.forwarded = forwarded;
    return r;
}

TEST(CheckLists, ChooseTheBestPathBothNameAlike) {
    using K = CandidateKind;
    const Endpoint homeHost{Ip(192, 168, 1, 10), 7000}, homeJoiner{Ip(192, 168, 1, 20), 7001};
    const Endpoint publicHost{Ip(203, 0, 113, 5), 7000}, publicJoiner{Ip(203, 0, 113, 20), 7001};
    const Endpoint hostInside{Ip(10, 0, 0, 5), 7000}, joinerInside{Ip(10, 1, 0, 2), 7001};
    const Endpoint hostOutside{Ip(198, 51, 100, 9), 7000}, joinerOutside{Ip(198, 51, 100, 7), 7001};
    const Endpoint relay{Ip(192, 0, 2, 50), 7000};
    const std::vector<Case> cases = {
        {"one home: the LAN beats the way out and back",
         {homeHost, 24, Behind(Ip(198, 51, 100, 1))},
         {homeJoiner, 24, Behind(Ip(198, 51, 100, 1))},
         {Make(K::ServerReflexive, {Ip(198, 51, 100, 1), 7000}), Make(K::Host, homeHost, 24)},
         {Make(K::ServerReflexive, {Ip(198, 51, 100, 1), 7001}), Make(K::Host, homeJoiner, 24)},
         Path::Lan,
         homeHost,
         homeJoiner},
        {"a public host, the joiner behind a router that keeps ports",
         {publicHost, 24, Router{}},
         {joinerInside, 16, Behind(joinerOutside.ip)},
         {Make(K::Host, publicHost, 24)},
         {Make(K::Host, joinerInside, 16), Make(K::ServerReflexive, joinerOutside)},
         Path::Direct,
         publicHost,
         joinerOutside},
        {"the host's router forwards its port",
         {hostInside, 16, Behind(hostOutside.ip, false, hostOutside.port)},
         {publicJoiner, 24, Router{}},
         {Make(K::Host, hostInside, 16), Make(K::Mapped, hostOutside), Make(K::ServerReflexive, hostOutside)},
         {Make(K::Host, publicJoiner, 24)},
         Path::Mapped,
         hostOutside,
         publicJoiner},
        {"both behind routers that keep ports",
         {hostInside, 16, Behind(hostOutside.ip)},
         {joinerInside, 16, Behind(joinerOutside.ip)},
         {Make(K::Host, hostInside, 16), Make(K::ServerReflexive, hostOutside)},
         {Make(K::Host, joinerInside, 16), Make(K::ServerReflexive, joinerOutside)},
         Path::Punched,
         hostOutside,
         joinerOutside},
        {"a host that speaks only through its relay, a joiner whose router changes ports",
         {hostInside, 16, Behind(relay.ip, true, relay.port)},
         {joinerInside, 16, Behind(joinerOutside.ip, false)},
         {Make(K::Host, hostInside, 16), Make(K::Relay, relay)},
         {Make(K::Host, joinerInside, 16), Make(K::ServerReflexive, {joinerOutside.ip, 39999})},
         Path::Relay,
         relay,
         // The second port the joiner's router gave out: the first went towards the host's own address.
         {joinerOutside.ip, 40001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pairing p;
        p.net.players[0] = c.host;
        p.net.players[1] = c.joiner;
        // The first argument is true only for the joiner, which nominates a pair (as the last test
        // shows); each list gets its own credentials, the peer's, its own candidates, the peer's,
        // and a start time.
        p.lists[0].emplace(false, kHost, kJoiner, c.hostCandidates, c.joinerCandidates, 0ms);
        p.lists[1].emplace(true, kJoiner, kHost, c.joinerCandidates, c.hostCandidates, 0ms);
        p.Run();
        ASSERT_EQ(p.lists[0]->State(), CheckList::Outcome::Chosen);
        ASSERT_EQ(p.lists[1]->State(), CheckList::Outcome::Chosen);
        EXPECT_STREQ(PathName(p.lists[0]->ChosenPath()), PathName(c.path));
        EXPECT_STREQ(PathName(p.lists[1]->ChosenPath()), PathName(c.path));
        // lists[1] is the joiner, so its Remote is where it reaches the host.
        EXPECT_EQ(EndpointText(p.lists[1]->Remote()), EndpointText(c.hostReachedAt));
        EXPECT_EQ(EndpointText(p.lists[0]->Remote()), EndpointText(c.joinerReachedAt));
        // A relayed pair is chosen no earlier than kRelayAfter; every other path must settle
        // within 2 s.
        if (c.path == Path::Relay) {
            EXPECT_GE(p.chosenAt[1], CheckList::kRelayAfter);
        } else {
            EXPECT_LT(p.chosenAt[1], 2000ms);
        }
    }
}

TEST(CheckLists, FailWithinTheirTimeWhenNothingAnswers) {
    const Endpoint hostAt{Ip(203, 0, 113, 5), 7000}, joinerAt{Ip(203, 0, 113, 20), 7001};
    const std::vector<Candidate> hosts{Make(CandidateKind::Host, hostAt, 24)};
    const std::vector<Candidate> joiners{Make(CandidateKind::Host, joinerAt, 24)};
    Pairing p;
    p.net.players[0] = {hostAt, 24, Router{}, false};
    // The joiner is deaf, so nothing reaches it, the host's checks go unanswered, and the joiner's
    // own checks get no answers back.
    p.net.players[1] = {joinerAt, 24, Router{}, true};
    p.lists[0].emplace(false, kHost, kJoiner, hosts, joiners, 0ms);
    p.lists[1].emplace(true, kJoiner, kHost, joiners, hosts, 0ms);
    p.Run();
    EXPECT_EQ(p.lists[0]->State(), CheckList::Outcome::Failed);
    EXPECT_EQ(p.lists[1]->State(), CheckList::Outcome::Failed);
    // Exact equality holds only if these give-up times fall on the 5 ms grid that Run steps by,
    // since Note records the step time.
    EXPECT_EQ(p.chosenAt[1], CheckList::kGiveUp);
    EXPECT_EQ(p.chosenAt[0], CheckList::kGiveUpControlled);
    EXPECT_LT(p.chosenAt[0], 20000ms);
    // The lists keep resending until they give up, but stay within a bounded count.
    EXPECT_GT(p.net.sent, 20);  // it did keep asking
    EXPECT_LT(p.net.sent, 200);
}

// The host's list and a check the joiner sent it, to play with.
struct HostAndCheck {
    // The host list is built once, and every ChecksFrom call builds a fresh joiner-side sender
    // whose first Step gives the checks it would send.
    Endpoint hostAt{Ip(203, 0, 113, 5), 7000}, joinerAt{Ip(198, 51, 100, 20), 7001};
    std::vector<Candidate> hosts{Make(CandidateKind::Host, hostAt, 24)};
    std::vector<Candidate> joiners{Make(CandidateKind::Host, joinerAt, 24)};
    CheckList host{false, kHost, kJoiner, hosts, joiners, 0ms};

    std::vector<Datagram> ChecksFrom(const Credentials& mine, const Credentials& theirs) {
        CheckList sender(true, mine, theirs, joiners, hosts, 0ms);
        std::vector<Datagram> out;
        sender.Step(0ms, out);
        return out;
    }
};

TEST(CheckLists, AStrangersCheckIsNotAnsweredAndChangesNothing) {
    HostAndCheck h;
    // A stranger is refused for a wrong password, a wrong username, or a check signed for another
    // host's username.
    const Credentials stranger{"x5tr", "stranger-password-0123456"};
    const struct {
        const char* name;
        Credentials mine, theirs;
    } strangers[] = {
        {"the host's username, a guessed password", kJoiner, {kHost.ufrag, "guessed-password-01234567"}},
        {"the host's password, another username", stranger, kHost},
        {"signed as the joiner, for another host", kJoiner, {"else", kHost.password}},
    };
    for (const auto& s : strangers) {
        const auto checks = h.ChecksFrom(s.mine, s.theirs);
        ASSERT_EQ(checks.size(), 1u) << s.name;
        std::vector<Datagram> out;
        // Refused both from the joiner's real address and from an unknown one, with nothing sent
        // back.
        for (const Endpoint from : {h.joinerAt, Endpoint{Ip(198, 51, 100, 66), 5555}})
            EXPECT_FALSE(h.host.Receive(from, checks[0].bytes.data(), checks[0].size, 10ms, out)) << s.name;
        EXPECT_TRUE(out.empty()) << s.name;
    }
    // The real joiner is still taken as before, and nobody was learned on the way.
    const auto checks = h.ChecksFrom(kJoiner, kHost);
    std::vector<Datagram> out;
    ASSERT_TRUE(h.host.Receive(h.joinerAt, checks[0].bytes.data(), checks[0].size, 20ms, out));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].to, h.joinerAt);  // the answer
    for (const Datagram& d : out) EXPECT_EQ(d.to, h.joinerAt);
    EXPECT_EQ(h.host.State(), CheckList::Outcome::Going);
}

TEST(CheckLists, AnAnswerCountsOnlyFromWhereItsCheckWentAndOnlyOnce) {
    HostAndCheck h;
    CheckList joiner(true, kJoiner, kHost, h.joiners, h.hosts, 0ms);
    std::vector<Datagram> checks, answers, out;
    joiner.Step(0ms, checks);
    ASSERT_EQ(checks.size(), 1u);
    ASSERT_TRUE(h.host.Receive(h.joinerAt, checks[0].bytes.data(), checks[0].size, 10ms, answers));
    ASSERT_FALSE(answers.empty());
    const Datagram& answer = answers[0];
    // The answer arrives from an address its check was not sent to, so it is refused.
    EXPECT_FALSE(joiner.Receive({Ip(198, 51, 100, 66), 7000}, answer.bytes.data(), answer.size, 20ms, out));
    // Tampered with on the way: one bit of the address it saw.
    Datagram bent = answer;
    // Flips one bit 13 bytes from the end, which the comment above places in the address the host
    // saw; the changed answer is refused.
    bent.bytes[answer.size - 13] ^= 1;
    EXPECT_FALSE(joiner.Receive(h.hostAt, bent.bytes.data(), bent.size, 20ms, out));
    EXPECT_TRUE(joiner.Receive(h.hostAt, answer.bytes.data(), answer.size, 20ms, out));
    // The same answer a second time is refused, since its check was already settled.
    EXPECT_FALSE(joiner.Receive(h.hostAt, answer.bytes.data(), answer.size, 30ms, out));
    // With the only pair through, the joiner nominates it at once, and the host takes it.
    out.clear();
    // With its only pair confirmed, the joiner's next step sends exactly one datagram, the
    // nomination, and is still Going until the host replies.
    EXPECT_EQ(joiner.Step(40ms, out), CheckList::Outcome::Going);
    ASSERT_EQ(out.size(), 1u);
    std::vector<Datagram> reply;
    ASSERT_TRUE(h.host.Receive(h.joinerAt, out[0].bytes.data(), out[0].size, 50ms, reply));
    EXPECT_EQ(h.host.State(), CheckList::Outcome::Chosen);
    ASSERT_FALSE(reply.empty());
    std::vector<Datagram> none;
    // The host's reply to the nomination moves the joiner to Chosen as well.
    EXPECT_TRUE(joiner.Receive(h.hostAt, reply[0].bytes.data(), reply[0].size, 60ms, none));
    EXPECT_EQ(joiner.State(), CheckList::Outcome::Chosen);
    EXPECT_EQ(joiner.Remote(), h.hostAt);
    EXPECT_EQ(h.host.Remote(), h.joinerAt);
    EXPECT_EQ(joiner.ChosenPath(), Path::Direct);
    EXPECT_EQ(h.host.ChosenPath(), Path::Direct);
}

// Usernames of at least 4 characters and passwords of at least 22, with two calls giving different
// values.
TEST(Credentials, RandomOfIceSizes) {
    const Credentials a = NewCredentials(), b = NewCredentials();
    EXPECT_GE(a.ufrag.size(), 4u);
    EXPECT_GE(a.password.size(), 22u);
    EXPECT_NE(a.password, b.password);
    EXPECT_NE(a.ufrag, b.ufrag);
}

}  // namespace
