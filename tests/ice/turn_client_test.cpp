// The relay client against coturn on loopback, with the lobby's kind of
// credentials (made from a shared secret) and an allocation short enough to
// see it refreshed within a test. (A permission's lifetime is not told to the
// client: the channel is bound again on the standard's five minutes.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "coturn_on_loopback.h"
#include "ice/turn_client.h"

namespace {

using namespace std::chrono_literals;
constexpr const char* kSecret = "relay-test-secret";

class Relay : public CoturnOnLoopback {
protected:
    void SetUp() override { StartRelay(kSecret, "verbose\nmax-allocate-lifetime=4\n"); }
    Endpoint Server() const { return {0x7f000001, port_}; }

    // Steps the client on `s` for `howLong`, or until `done`; what came through the relay goes to `heard`.
    template <class Done>
    void Pump(TurnClient& client, Socket& s, std::chrono::milliseconds howLong, Done done,
              std::vector<std::string>* heard = nullptr) {
        std::vector<Datagram> out;
        for (const auto end = Clock::now() + howLong; Clock::now() < end && !done();) {
            out.clear();
            client.Step(Now(), out);
            for (const Datagram& d : out) s.Send(d.to, d.bytes.data(), d.size);
            std::uint8_t buffer[1500];
            Endpoint from;
            const std::size_t n = s.Receive(buffer, sizeof buffer, from, 10);
            std::span<const std::uint8_t> payload;
            Endpoint sender;
            if (n > 0 && client.Receive(from, buffer, n, Now(), payload, sender) && !payload.empty() && heard) {
                heard->emplace_back(payload.begin(), payload.end());
                senders_.push_back(sender);
            }
        }
    }

    // The server opens its sockets a moment after it starts: a client asks until one is allocated.
    bool Allocate(TurnClient& client, Socket& s, const std::string& name) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const auto [user, password] = TurnCredentials(name, kSecret);
            client = TurnClient(Server(), user, password, Now());
            Pump(client, s, 1s, [&] { return client.state() != TurnClient::State::Asking; });
            if (client.state() == TurnClient::State::Allocated) return true;
        }
        return false;
    }
    std::vector<Endpoint> senders_;  // of what was heard, in order
};

TEST_F(Relay, CarriesBothWaysThroughOneChannelKeepsItAliveAndLetsItGo) {
    Socket mine, theirs;
    TurnClient client(Server(), "", "", Now());
    ASSERT_TRUE(Allocate(client, mine, "ann")) << client.Error() << "\n" << Log();
    EXPECT_EQ(client.Mapped(), mine.at);
    EXPECT_EQ(client.Relayed().ip, 0x7f000001u);
    EXPECT_NE(client.Relayed().port, 0);

    client.Bind(theirs.at, Now());
    Pump(client, mine, 3s, [&] { return client.ChannelBound(); });
    ASSERT_TRUE(client.ChannelBound()) << client.Error();

    // The other player writes to the relayed address; the relay hands it over on the channel.
    std::vector<std::string> heard;
    theirs.Send(client.Relayed(), "hello", 5);
    Pump(
        client, mine, 2s, [&] { return !heard.empty(); }, &heard);
    EXPECT_EQ(heard, std::vector<std::string>{"hello"});
    // And back: framed for the channel, it leaves the relay from the relayed address.
    std::uint8_t framed[64];
    const std::size_t size = client.Wrap(theirs.at, reinterpret_cast<const std::uint8_t*>("world!"), 6, framed);
    ASSERT_EQ(size, 12u) << "4 bytes of header, 6 of payload padded to 8";
    mine.Send(client.Server(), framed, size);
    std::uint8_t got[64];
    Endpoint from;
    ASSERT_EQ(theirs.Receive(got, sizeof got, from, 2000), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 6), "world!");
    EXPECT_EQ(from, client.Relayed());

    // Past the allocation's lifetime, twice over, it still holds.
    Pump(
        client, mine, 7s, [] { return false; }, &heard);
    EXPECT_EQ(client.state(), TurnClient::State::Allocated) << client.Error();
    EXPECT_GE(client.Refreshes(), 2);
    heard.clear();
    theirs.Send(client.Relayed(), "still", 5);
    Pump(
        client, mine, 2s, [&] { return !heard.empty(); }, &heard);
    EXPECT_EQ(heard, std::vector<std::string>{"still"}) << Log();

    std::vector<Datagram> out;
    client.Release(Now(), out);
    ASSERT_EQ(out.size(), 1u);
    mine.Send(out[0].to, out[0].bytes.data(), out[0].size);
    EXPECT_EQ(client.state(), TurnClient::State::Released);
    // The relay forgets the allocation (on its next second's tick): what the other player sends goes nowhere.
    std::this_thread::sleep_for(1500ms);
    theirs.Send(client.Relayed(), "gone", 4);
    std::uint8_t any[1500];
    for (std::size_t n; (n = mine.Receive(any, sizeof any, from, 500)) > 0;) {
        EXPECT_NE(any[0] & 0xc0, 0x40) << "channel data after the release\n" << Log();
        EXPECT_FALSE(n >= 2 && any[0] == 0x00 && any[1] == 0x17) << "a Data indication after the release";
    }
}

// Before the player's exact address is known (their router picks a new port
// for the relay), their address alone is let through, and they are answered
// by Send indications; anyone else is kept out by the relay itself.
TEST_F(Relay, APermittedAddressIsHeardFromAnyPortAndAnsweredBeforeAChannelIsBound) {
    Socket mine, theirs, stranger(0x7f000002);
    TurnClient client(Server(), "", "", Now());
    ASSERT_TRUE(Allocate(client, mine, "ann")) << client.Error() << "\n" << Log();
    const std::uint32_t theirAddresses[] = {theirs.at.ip};
    client.Permit(theirAddresses, Now());
    Pump(client, mine, 500ms, [] { return false; });

    std::vector<std::string> heard;
    stranger.Send(client.Relayed(), "let me in", 9);
    theirs.Send(client.Relayed(), "knock", 5);
    Pump(
        client, mine, 2s, [&] { return !heard.empty(); }, &heard);
    ASSERT_EQ(heard, std::vector<std::string>{"knock"}) << Log();
    EXPECT_EQ(senders_, std::vector<Endpoint>{theirs.at});

    std::uint8_t framed[128];
    EXPECT_EQ(client.Wrap(stranger.at, reinterpret_cast<const std::uint8_t*>("no"), 2, framed), 0u);
    const std::size_t size = client.Wrap(theirs.at, reinterpret_cast<const std::uint8_t*>("who's there"), 11, framed);
    ASSERT_GT(size, 11u + 4);
    EXPECT_TRUE(LooksLikeStun(framed, size)) << "a Send indication, before any channel";
    mine.Send(client.Server(), framed, size);
    std::uint8_t got[64];
    Endpoint from;
    ASSERT_EQ(theirs.Receive(got, sizeof got, from, 2000), 11u) << Log();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 11), "who's there");
    EXPECT_EQ(from, client.Relayed());
}

TEST_F(Relay, WrongCredentialsAndASilentRelayAreNamed) {
    Socket mine, other, silent;
    TurnClient warmUp(Server(), "", "", Now());
    ASSERT_TRUE(Allocate(warmUp, mine, "ann")) << Log();

    const auto [user, password] = TurnCredentials("bob", "another secret");
    TurnClient refused(Server(), user, password, Now());
    Pump(refused, other, 3s, [&] { return refused.state() != TurnClient::State::Asking; });
    EXPECT_EQ(refused.state(), TurnClient::State::Failed);
    EXPECT_NE(refused.Error().find("refused the lobby's credentials"), std::string::npos) << refused.Error();

    TurnClient unanswered(silent.at, user, password, Now());
    const auto start = Clock::now();
    Pump(unanswered, mine, 8s, [&] { return unanswered.state() != TurnClient::State::Asking; });
    EXPECT_EQ(unanswered.state(), TurnClient::State::Failed);
    EXPECT_GE(Clock::now() - start, TurnClient::kLimit);
    EXPECT_NE(unanswered.Error().find("UDP to the relay " + EndpointText(silent.at) + " is blocked"), std::string::npos)
        << unanswered.Error();
}

// Nothing but the relay's own datagrams, on our channel or from the paired player, is taken.
TEST(TurnClient, OnlyTheRelaysDatagramsForThePairedPlayerAreTaken) {
    const Endpoint relay{0x7f000001, 3478}, stranger{0x7f000001, 4000};
    TurnClient client(relay, "user", "password", 0ms);
    std::vector<Datagram> out;
    client.Step(0ms, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(LooksLikeStun(out[0].bytes.data(), out[0].size));

    const std::uint8_t channelData[] = {0x40, 0x00, 0x00, 0x02, 'h', 'i', 0, 0};
    std::span<const std::uint8_t> payload;
    Endpoint sender;
    EXPECT_FALSE(client.Receive(stranger, channelData, sizeof channelData, 1ms, payload, sender));
    EXPECT_TRUE(client.Receive(relay, channelData, sizeof channelData, 1ms, payload, sender));
    EXPECT_TRUE(payload.empty()) << "no channel is bound yet";
    const std::uint8_t tooLong[] = {0x40, 0x00, 0x00, 0x09, 'h', 'i'};
    EXPECT_TRUE(client.Receive(relay, tooLong, sizeof tooLong, 1ms, payload, sender));
    EXPECT_TRUE(payload.empty());
    // Our own request echoed back answers nothing.
    EXPECT_TRUE(client.Receive(relay, out[0].bytes.data(), out[0].size, 1ms, payload, sender));
    EXPECT_EQ(client.state(), TurnClient::State::Asking);
    std::uint8_t framed[64];
    EXPECT_EQ(client.Wrap(stranger, channelData, 2, framed), 0u) << "nothing is sent before the relay allocated";
}

}  // namespace
