#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ice/endpoint.h"

// One UDP datagram to send from the game's socket. 548 bytes always fit an IPv4 path unfragmented.
struct Datagram {
    Endpoint to;
    std::array<std::uint8_t, 548> bytes;
    std::size_t size = 0;
};

// A STUN message rather than one of ENet's: checks and answers share the game's socket with the game.
bool LooksLikeStun(const std::uint8_t* data, std::size_t size);

struct stun_agent_t;

// Asks one or two STUN servers, from the game's own socket, which address they
// see it at. Two servers tell a router that keeps one outside port for the
// socket from one that picks a new port for every destination: the address a
// server saw is then no use to the other player. Decisions only: the caller
// sends what Step gives and hands back what arrives.
class StunProbe {
public:
    static constexpr std::size_t kMaxServers = 2;
    static constexpr std::chrono::milliseconds kResend{250};
    static constexpr std::chrono::milliseconds kLimit{1500};

    StunProbe(std::span<const Endpoint> servers, std::chrono::milliseconds now);
    ~StunProbe();
    StunProbe(StunProbe&&) noexcept;
    StunProbe& operator=(StunProbe&&) noexcept;

    // The requests due now: the first ones, then a resend every kResend until answered or out of time.
    void Step(std::chrono::milliseconds now, std::vector<Datagram>& out);
    // True when the datagram was a server's answer to one of our requests.
    bool Receive(Endpoint from, const std::uint8_t* data, std::size_t size);
    bool Done() const;
    std::optional<Endpoint> Reflexive() const;  // what the first server saw
    bool Heard(Endpoint server) const;          // that server answered
    bool PortVariesPerDestination() const;      // the two servers saw different ports

private:
    struct Server {
        Endpoint address;
        Datagram request;
        std::optional<Endpoint> saw;
    };
    std::unique_ptr<stun_agent_t> agent_;
    std::array<Server, kMaxServers> servers_;
    std::size_t count_ = 0;
    std::chrono::milliseconds start_, lastSent_{};
    bool sentOnce_ = false;
    bool timedOut_ = false;
};
