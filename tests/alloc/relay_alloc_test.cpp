// Shares the counting allocator of this binary (cached_text_alloc_test.cpp).
//
// Two links on loopback that play through coturn, the host's side carried by
// its relay path as in a session whose checks chose the relay: their frames
// at 60 a second take nothing from the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ice/coturn_on_loopback.h"
#include "net/enet_link.h"
#include "online/relay_path.h"

extern std::atomic<long> g_allocations;

namespace {

using namespace std::chrono_literals;
constexpr const char* kSecret = "alloc-test-secret";

class RelayUnderLoad : public CoturnOnLoopback {
protected:
    void SetUp() override { StartRelay(kSecret); }
};

TEST_F(RelayUnderLoad, ARoundAtSixtyFramesASecondThroughTheRelayAllocatesNothingOnceUnderWay) {
    std::string error;
    auto host = EnetLink::Listen(0, {}, error);
    auto joiner = EnetLink::Open({}, error);
    ASSERT_TRUE(host && joiner) << error;
    const Endpoint server{0x7f000001, port_};

    // The server opens its sockets a moment after it starts: asked again until it allocates.
    std::unique_ptr<RelayPath> relay;
    for (int attempt = 0; attempt < 10 && !(relay && relay->Relayed()); ++attempt) {
        const auto [user, password] = TurnCredentials("host", kSecret);
        host->SetDivert({});
        relay = std::make_unique<RelayPath>(*host, server, user, password, Now());
        host->SetDivert([&](std::uint32_t ip, std::uint16_t port, const std::uint8_t* data, std::size_t size) {
            std::span<const std::uint8_t> check;
            Endpoint sender;
            return relay->Receive({ip, port}, data, size, Now(), check, sender);
        });
        for (const auto end = Clock::now() + 1s; Clock::now() < end && relay->Asking();) {
            relay->Step(Now());
            host->Pump(10);
        }
    }
    ASSERT_TRUE(relay && relay->Relayed()) << relay->Error() << "\n" << Log();

    // The joiner writes to the relayed address from its own socket, as after its checks.
    const Endpoint joinerAt{0x7f000001, std::uint16_t(joiner->Port())};
    const Candidate seen{CandidateKind::ServerReflexive, joinerAt};
    relay->Expect(std::span(&seen, 1), Now());
    relay->Choose(joinerAt, Now());
    ASSERT_TRUE(joiner->ConnectTo(relay->Relayed()->ip, relay->Relayed()->port, 0));

    const Offer offer{1, 2, 2, 1000.0 / 60};
    int hostDelay = 0, joinerDelay = 0;
    std::string message;
    EnetLink::Handshaking hosting = EnetLink::Handshaking::Going, joining = EnetLink::Handshaking::Going;
    for (const auto end = Clock::now() + 10s; Clock::now() < end && (hosting != EnetLink::Handshaking::Playing ||
                                                                     joining != EnetLink::Handshaking::Playing);) {
        relay->Step(Now());
        if (hosting == EnetLink::Handshaking::Going) hosting = host->StepHandshake(offer, hostDelay, message);
        if (joining == EnetLink::Handshaking::Going) joining = joiner->StepHandshake(offer, joinerDelay, message);
        ASSERT_NE(hosting, EnetLink::Handshaking::Failed) << message;
        ASSERT_NE(joining, EnetLink::Handshaking::Failed) << message;
    }
    ASSERT_EQ(hosting, EnetLink::Handshaking::Playing) << Log();
    ASSERT_EQ(joining, EnetLink::Handshaking::Playing) << Log();

    // Ten seconds of frames, the first one uncounted: the channel is bound and every buffer has its size by then.
    constexpr int kFrames = 600, kWarmUp = 60;
    long heardByHost = 0, heardByJoiner = 0, allocated = 0;
    InputPacket packet;
    packet.Count = 1;
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto due = Clock::now() + 16ms;
        const long before = g_allocations;
        packet.First = frame;
        relay->Step(Now());
        host->Send(packet);
        joiner->Send(packet);
        host->Service(0, [&](const InputPacket&) { ++heardByHost; });
        joiner->Service(0, [&](const InputPacket&) { ++heardByJoiner; });
        if (frame >= kWarmUp) allocated += g_allocations - before;
        std::this_thread::sleep_until(due);
    }
    EXPECT_EQ(allocated, 0);
    // Most of the round went through the relay, both ways (a frame's packet may arrive in the next).
    EXPECT_GT(heardByHost, kFrames * 9 / 10);
    EXPECT_GT(heardByJoiner, kFrames * 9 / 10);
    EXPECT_EQ(relay->Strangers(), 0);
}

}  // namespace
