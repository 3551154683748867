#pragma once
#include <cstdint>
#include <string>

// An IPv4 address and UDP port, both in host byte order: the game's socket is
// ENet's, and ENet speaks IPv4 only.
struct Endpoint {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    friend bool operator==(Endpoint, Endpoint) = default;
};

// "a.b.c.d:port"
std::string EndpointText(Endpoint e);
