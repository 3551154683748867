// The STUN probe against a real server: coturn, run privately on loopback with
// its own configuration in a temporary folder, listening on two addresses.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ice/stun_probe.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kTurnServer = "/usr/bin/turnserver";

std::chrono::milliseconds Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
}

// A UDP socket on 127.0.0.1 with a port of the system's choosing.
struct Socket {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    Endpoint at;
    Socket() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        at = {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
    }
    ~Socket() {
        if (fd >= 0) close(fd);
    }
};

class CoturnOnLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kTurnServer, X_OK) != 0) GTEST_SKIP() << "coturn is not installed";
        char pattern[] = "/tmp/kravolt-stun-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        {
            Socket free;  // a port nobody uses now, for the server
            port_ = free.at.port;
        }
        ASSERT_NE(port_, 0);
        std::ofstream conf(dir_ / "turnserver.conf");
        conf << "listening-port=" << port_ << "\nlistening-ip=127.0.0.1\nlistening-ip=127.0.0.2\n"
             << "relay-ip=127.0.0.1\nstun-only\nno-tcp\nno-tls\nno-dtls\nno-cli\n"
             << "pidfile=" << (dir_ / "turnserver.pid").string() << "\nuserdb=" << (dir_ / "turndb").string()
             << "\nlog-file=stdout\nsimple-log\n";
        conf.close();
        server_ = fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            const std::string log = (dir_ / "log").string(), config = (dir_ / "turnserver.conf").string();
            if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(127);
            execl(kTurnServer, kTurnServer, "-c", config.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    void TearDown() override {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            int status = 0;
            for (int n = 0; n < 50 && waitpid(server_, &status, WNOHANG) == 0; ++n) usleep(100'000);
            if (waitpid(server_, &status, WNOHANG) == 0) {
                kill(server_, SIGKILL);
                waitpid(server_, &status, 0);
            }
        }
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Runs a probe from `s` until it is done, at most 3 s.
    static void Run(StunProbe& probe, Socket& s) {
        std::vector<Datagram> out;
        const auto end = Clock::now() + 3s;
        while (!probe.Done() && Clock::now() < end) {
            out.clear();
            probe.Step(Now(), out);
            for (const Datagram& d : out) {
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_addr.s_addr = htonl(d.to.ip);
                to.sin_port = htons(d.to.port);
                sendto(s.fd, d.bytes.data(), d.size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            }
            pollfd p{s.fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            std::uint8_t buffer[1500];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = recvfrom(s.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n > 0) probe.Receive({ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)}, buffer, std::size_t(n));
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

    fs::path dir_;
    std::uint16_t port_ = 0;
    pid_t server_ = -1;
};

TEST_F(CoturnOnLoopback, BothAddressesSeeTheSocketItself) {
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

TEST_F(CoturnOnLoopback, AServerThatDoesNotAnswerEndsTheProbeInTime) {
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
