#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A UDP socket on loopback that stands in for a player reached through a TURN
// relay. ENet sends straight to its peer's address and has no hook for what it
// sends, so it is given this socket as the player's address: what the relay
// brings from the player is handed to ENet from here, and what ENet sends here
// is collected for the relay. Nothing of the session sees the difference.
class RelayAdapter {
public:
    // Null with `error` set when no socket can be had. `enetPort`: ENet's own port on this machine.
    static std::unique_ptr<RelayAdapter> Open(int enetPort, std::string& error);
    ~RelayAdapter();
    RelayAdapter(const RelayAdapter&) = delete;
    RelayAdapter& operator=(const RelayAdapter&) = delete;

    // Where ENet sees the player: 127.0.0.1 at this port.
    std::uint16_t Port() const { return port_; }
    // A datagram the player sent through the relay, to ENet.
    void Deliver(const std::uint8_t* data, std::size_t size) const;
    // The datagrams ENet sent the player since the last call, each to `carry`;
    // anything else that reached the socket is thrown away.
    using Carry = std::function<void(const std::uint8_t* data, std::size_t size)>;
    void Collect(const Carry& carry);

private:
    RelayAdapter(int socket, std::uint16_t port, int enetPort) : socket_(socket), port_(port), enetPort_(enetPort) {}

    int socket_;
    std::uint16_t port_;
    int enetPort_;
    std::array<std::uint8_t, 1500> buffer_{};  // ENet's datagrams fit its MTU, 1400 bytes
};
