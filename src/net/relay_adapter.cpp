#include "net/relay_adapter.h"

#include <enet/enet.h>

#include "net/enet_host.h"

namespace {

// ENet sends a few datagrams a step for an honest session; a step reads what a
// stalled one may have left, and no more.
constexpr int kMaxPerCollect = 4 * kMessagesPerStep;

ENetAddress Loopback(int port) {
    ENetAddress a{};
    a.host = ENET_HOST_TO_NET_32(0x7f000001);
    a.port = enet_uint16(port);
    return a;
}

}  // namespace

std::unique_ptr<RelayAdapter> RelayAdapter::Open(int enetPort, std::string& error) {
    const ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress at = Loopback(0);
    if (s == ENET_SOCKET_NULL || enet_socket_bind(s, &at) != 0 ||
        enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1) != 0 || enet_socket_get_address(s, &at) != 0) {
        if (s != ENET_SOCKET_NULL) enet_socket_destroy(s);
        error = "cannot open a UDP socket on loopback for the relay";
        return nullptr;
    }
    return std::unique_ptr<RelayAdapter>(new RelayAdapter(s, at.port, enetPort));
}

RelayAdapter::~RelayAdapter() { enet_socket_destroy(socket_); }

void RelayAdapter::Deliver(const std::uint8_t* data, std::size_t size) const {
    const ENetAddress to = Loopback(enetPort_);
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(data);
    buffer.dataLength = size;
    enet_socket_send(socket_, &to, &buffer, 1);
}

void RelayAdapter::Collect(const Carry& carry) {
    const ENetAddress enet = Loopback(enetPort_);
    for (int n = 0; n < kMaxPerCollect; ++n) {
        ENetAddress from{};
        ENetBuffer buffer;
        buffer.data = buffer_.data();
        buffer.dataLength = buffer_.size();
        const int got = enet_socket_receive(socket_, &from, &buffer, 1);
        if (got <= 0) return;
        // Only ENet's own socket speaks for this side; a datagram cut by the buffer is not whole.
        if (from.host != enet.host || from.port != enet.port || std::size_t(got) > buffer_.size()) continue;
        carry(buffer_.data(), std::size_t(got));
    }
}
