// The STUN probe against a real server: coturn, run privately on loopback with
// its own configuration in a temporary folder, listening on two addresses.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "coturn_on_loopback.h"
#include "ice/stun_probe.h"

namespace {

using namespace std::chrono_literals;

class CoturnForStun : public CoturnOnLoopback {
protected:
    void SetUp() override { StartServer("listening-ip=127.0.0.2\nstun-only\n"); }

    // Runs a probe from `s` until it is done, at most 3 s.
    static void Run(StunProbe& probe, Socket& s) {
        std::vector<Datagram> out;
        const auto end = Clock::now() + 3s;
        while (!probe.Done() && Clock::now() < end) {
            out.clear();
            probe.Step(Now(), out);
            for (const Datagram& d : out) s.Send(d.to, d.bytes.data(), d.size);
            std::uint8_t buffer[1500];
            Endpoint from;
            const std::size_t n = s.Receive(buffer, sizeof buffer, from, 20);
            if (n > 0) probe.Receive(from, buffer, n);
        }
    }

    // The server takes a moment to open its sockets: asks until it answers, at most 5 s.
    bool WaitForServer() {
        Socket s;
        const Endpoint server{0x7f000001, port_};
        for (int attempt = 0; attempt < 4; ++attempt) {
            StunProbe probe(std::span(&server, 1), Now());
            Run(probe, s);
            if (probe.Reflexive()) return true;
        }
        return false;
    }
};

TEST_F(CoturnForStun, BothAddressesSeeTheSocketItself) {
    ASSERT_TRUE(WaitForServer()) << "coturn did not answer; its log is in " << dir_;
    Socket s;
    ASSERT_NE(s.at.port, 0);
    const Endpoint servers[] = {{0x7f000001, port_}, {0x7f000002, port_}};
    const auto start = Now();
    StunProbe probe(servers, start);
    Run(probe, s);
    EXPECT_TRUE(probe.Done());
    EXPECT_LT(Now() - start, StunProbe::kLimit);  // both answered, well before the time ran out
    ASSERT_TRUE(probe.Reflexive());
    EXPECT_EQ(EndpointText(*probe.Reflexive()), EndpointText(s.at));
    EXPECT_FALSE(probe.PortVariesPerDestination());
}

TEST_F(CoturnForStun, AServerThatDoesNotAnswerEndsTheProbeInTime) {
    ASSERT_TRUE(WaitForServer());
    Socket s, silent;  // nothing reads `silent`
    const Endpoint servers[] = {{0x7f000001, port_}, silent.at};
    const auto start = Now();
    StunProbe probe(servers, start);
    Run(probe, s);
    EXPECT_TRUE(probe.Done());
    EXPECT_GE(Now() - start, StunProbe::kLimit);
    ASSERT_TRUE(probe.Reflexive());  // the first server's answer still counts
    EXPECT_EQ(*probe.Reflexive(), s.at);
    EXPECT_FALSE(probe.PortVariesPerDestination());
}

TEST(StunProbe, AnswersFromElsewhereOrNotStunAreNotOurs) {
    const Endpoint servers[] = {{0x7f000001, 3478}};
    StunProbe probe(servers, 0ms);
    std::vector<Datagram> out;
    probe.Step(0ms, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(LooksLikeStun(out[0].bytes.data(), out[0].size));
    // Our own request echoed back is a request, not an answer; nor is ENet-like junk.
    EXPECT_FALSE(probe.Receive(servers[0], out[0].bytes.data(), out[0].size));
    const std::uint8_t junk[24] = {0x80, 0x01, 0x00, 0x04};
    EXPECT_FALSE(LooksLikeStun(junk, sizeof junk));
    EXPECT_FALSE(probe.Receive(servers[0], junk, sizeof junk));
    EXPECT_FALSE(probe.Done());
    // Resent while unanswered, and given up after its time.
    out.clear();
    probe.Step(100ms, out);
    EXPECT_TRUE(out.empty());
    probe.Step(StunProbe::kResend, out);
    EXPECT_EQ(out.size(), 1u);
    probe.Step(StunProbe::kLimit, out);
    EXPECT_TRUE(probe.Done());
    EXPECT_FALSE(probe.Reflexive());
}

}  // namespace
