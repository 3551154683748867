#pragma once
// coturn run privately on loopback, its configuration, database and log in a
// temporary folder of the test's, and UDP sockets to talk to it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "ice/endpoint.h"

using Clock = std::chrono::steady_clock;

inline std::chrono::milliseconds Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
}

// A UDP socket on 127.0.0.1 (or another loopback address) with a port of the system's choosing.
struct Socket {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    Endpoint at;
    explicit Socket(std::uint32_t ip = INADDR_LOOPBACK) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(ip);
        socklen_t length = sizeof a;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        at = {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
    }
    ~Socket() {
        if (fd >= 0) close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void Send(Endpoint to, const void* data, std::size_t size) const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(to.ip);
        a.sin_port = htons(to.port);
        sendto(fd, data, size, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // One datagram, waiting at most `waitMs`: its size, 0 when none came.
    std::size_t Receive(std::uint8_t* buffer, std::size_t capacity, Endpoint& from, int waitMs) const {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) return 0;
        sockaddr_in a{};
        socklen_t length = sizeof a;
        const ssize_t n = recvfrom(fd, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&a), &length);
        if (n <= 0) return 0;
        from = {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
        return std::size_t(n);
    }
};

// A username that is valid for an hour, and the password a lobby that shares `secret` with the relay makes for it.
inline std::pair<std::string, std::string> TurnCredentials(const std::string& name, const std::string& secret) {
    const std::string user = std::to_string(std::time(nullptr) + 3600) + ":" + name;
    const std::string command = "printf %s '" + user + "' | openssl dgst -sha1 -hmac '" + secret + "' -binary | base64";
    std::string password;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[128];
        if (fgets(line, sizeof line, p)) password = line;
        pclose(p);
    }
    while (!password.empty() && password.back() == '\n') password.pop_back();
    return {user, password};
}

class CoturnOnLoopback : public ::testing::Test {
protected:
    static constexpr const char* kTurnServer = "/usr/bin/turnserver";

    // coturn as a lobby's relay: credentials made from `secret`, as the lobby makes them; games on loopback are its
    // peers.
    void StartRelay(const std::string& secret, const std::string& extra = "") {
        StartServer("use-auth-secret\nstatic-auth-secret=" + secret +
                    "\nrealm=kravolt.test\nfingerprint\nallow-loopback-peers\n" + extra);
    }

    // Starts coturn on 127.0.0.1 with `extra` lines of configuration.
    void StartServer(const std::string& extra) {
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
        conf << "listening-port=" << port_ << "\nlistening-ip=127.0.0.1\n"
             << "relay-ip=127.0.0.1\nno-tcp\nno-tls\nno-dtls\nno-cli\n"
             << "pidfile=" << (dir_ / "turnserver.pid").string() << "\nuserdb=" << (dir_ / "turndb").string()
             << "\nlog-file=stdout\nsimple-log\n"
             << extra;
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
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::string Log() const {
        std::ifstream in(dir_ / "log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path dir_;
    std::uint16_t port_ = 0;
    pid_t server_ = -1;
};
