/*
 * Wraps one ENet host and the traffic that leaves it. Queue encodes each message and stamps it
 * with a due time of now plus the simulated latency, possibly dropping an unreliable one. SendDue
 * hands over the messages that have fallen due, then flushes. Service points a thread-local at
 * this host for the length of one enet_host_service call, so that ENet's intercept callback can
 * offer every incoming datagram to divert_ first and then to screen_. Listen and Connect call
 * enet_initialize before building the host, and the destructor undoes it.
 */
#include "net/enet_host.h"

#include <enet/enet.h>

#include <algorithm>

namespace {

// Reliable messages (the handshake, probes, the goodbye) and input messages,
// which go unreliably since each one repeats what the last ones said.
constexpr std::uint8_t kReliableChannel = 0;
constexpr std::uint8_t kInputChannel = 1;
constexpr std::size_t kChannels = 2;

// What ENet may take in and hold for a peer: our largest message, and a few
// steps' worth of them waiting to be read (one service reads many datagrams).
constexpr std::size_t kMaxWaitingBytes = 4 * kMessagesPerStep * kMaxMessageBytes;

// The host being serviced: ENet's screening callback has no other way to it.
thread_local EnetHost* screening = nullptr;

ENetHost* CreateHost(const ENetAddress* address, std::size_t peers) {
    ENetHost* host = enet_host_create(address, peers, kChannels, 0, 0);
    if (host) {
        host->maximumPacketSize = kMaxMessageBytes;
        host->maximumWaitingData = kMaxWaitingBytes;
    }
    return host;
}

}  // namespace

// duration_cast truncates, so adding 1 rounds up: 2.4 ms left becomes 2, then 3. A time already
// past goes negative and clamps to 0, and anything beyond a second is held at 1000.
int MsUntil(LinkClock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - LinkClock::now()).count();
    return int(std::clamp<long long>(left + 1, 0, 1000));
}

std::string PeerAddressText(const ENetPeer* peer) {
    char ip[64] = "?";
    enet_address_get_host_ip(&peer->address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(peer->address.port);
}

EnetHost::~EnetHost() {
    if (host_) enet_host_destroy(host_);
    // Runs even when host_ is null, because the host object is built only after enet_initialize
    // has succeeded.
    enet_deinitialize();
}

std::unique_ptr<EnetHost> EnetHost::Listen(int port, std::size_t slots, const LinkSimulation& sim, std::string& error) {
    if (enet_initialize() != 0) {
        error = "cannot start the network";
        return nullptr;
    }
    // The object exists before its socket does, so an early return still reaches the destructor
    // and enet_deinitialize.
    std::unique_ptr<EnetHost> host(new EnetHost(nullptr, sim));
    ENetAddress address{ENET_HOST_ANY, enet_uint16(port)};
    host->host_ = CreateHost(&address, slots);
    if (!host->host_) {
        error = "cannot listen on UDP port " + std::to_string(port) + " (is it in use?)";
        return nullptr;
    }
    // The callback does nothing outside Service, because the thread-local pointer is null then.
    host->host_->intercept = Intercept;
    return host;
}

std::unique_ptr<EnetHost> EnetHost::Connect(const std::string& name, int port, const LinkSimulation& sim,
                                            ENetPeer*& peer, std::string& error) {
    if (enet_initialize() != 0) {
        error = "cannot start the network";
        return nullptr;
    }
    std::unique_ptr<EnetHost> host(new EnetHost(nullptr, sim));
    ENetAddress address{0, enet_uint16(port)};
    if (enet_address_set_host(&address, name.c_str()) != 0) {
        error = "cannot find the host " + name;
        return nullptr;
    }
    // A joining side needs only the single slot for its host.
    host->host_ = CreateHost(nullptr, 1);
    peer = host->host_ ? enet_host_connect(host->host_, &address, kChannels, 0) : nullptr;
    if (!host->host_ || !peer) {
        error = "cannot open a UDP socket";
        return nullptr;
    }
    host->host_->intercept = Intercept;
    return host;
}

int EnetHost::Port() const {
    // A socket bound to port 0 learns its port from the system.
    ENetAddress bound{};
    // Only a listener asked for port 0 has to ask the socket; otherwise the address given at
    // creation is the port.
    if (host_->address.port == 0 && enet_socket_get_address(host_->socket, &bound) == 0) return bound.port;
    return host_->address.port;
}

void EnetHost::SendDatagram(std::uint32_t ip, std::uint16_t port, const std::uint8_t* data, std::size_t size) {
    // Only the address is converted to network order, because ENet keeps ENetAddress ports in host
    // order.
    const ENetAddress to{ENET_HOST_TO_NET_32(ip), port};
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(data);
    buffer.dataLength = size;
    enet_socket_send(host_->socket, &to, &buffer, 1);
}

ENetPeer* EnetHost::ConnectTo(std::uint32_t ip, std::uint16_t port, std::uint32_t data) {
    const ENetAddress to{ENET_HOST_TO_NET_32(ip), port};
    return enet_host_connect(host_, &to, kChannels, data);
}

void EnetHost::Queue(const Message& m, bool reliable, ENetPeer* to) {
    Pending p;
    p.due = LinkClock::now() + std::chrono::milliseconds(sim_.LatencyMs);
    p.to = to;
    p.size = EncodeMessage(m, p.bytes);
    p.reliable = reliable;
    // Reliable messages are never dropped. A dropped message never enters the queue. The generator
    // draws a number from 0 to 99: with LossPercent 10, draws 0 through 9 drop, about one message
    // in ten.
    if (!p.reliable && sim_.LossPercent > 0) {
        lossState_ = lossState_ * 1103515245u + 12345u;
        if (int((lossState_ >> 8) % 100u) < sim_.LossPercent) return;
    }
    pending_.push_back(p);
}

void EnetHost::SendDue(bool all, const ENetPeer* gone) {
    bool sent = false;
    const LinkClock::time_point now = LinkClock::now();
    std::size_t done = 0;
    // Stops at the first message not yet due, since every later one is due no sooner. Messages
    // with no peer, or for `gone`, are consumed without being sent.
    for (; done < pending_.size() && (all || pending_[done].due <= now); ++done) {
        const Pending& p = pending_[done];
        if (p.to && p.to != gone) {
            ENetPacket* packet = enet_packet_create(p.bytes.data(), p.size, p.reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
            // If ENet refuses the send, the packet is not queued, so it is destroyed here.
            if (enet_peer_send(p.to, p.reliable ? kReliableChannel : kInputChannel, packet) != 0)
                enet_packet_destroy(packet);
            sent = true;
        }
    }
    // Removes the sent prefix in one erase rather than one message at a time.
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(done));
    if (sent) Flush();
}

void EnetHost::Flush() {
    enet_host_flush(host_);
    if (afterSending_) afterSending_();
}

void EnetHost::SendNow(const Message& m, ENetPeer* to) {
    MessageBytes bytes;
    ENetPacket* packet = enet_packet_create(bytes.data(), EncodeMessage(m, bytes), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(to, kReliableChannel, packet) != 0) enet_packet_destroy(packet);
}

void EnetHost::Forget(const ENetPeer* peer) {
    std::erase_if(pending_, [&](const Pending& p) { return p.to == peer; });
}

void EnetHost::KeepOnly(const ENetPeer* peer) {
    std::erase_if(pending_, [&](const Pending& p) { return p.to != peer; });
}

int EnetHost::WaitMs(int waitMs) const {
    return pending_.empty() ? waitMs : std::min(waitMs, MsUntil(pending_.front().due));
}

bool EnetHost::ReceivedFrom(const ENetPeer* peer) const {
    // Compares only address and port, so any connection from the same address matches.
    return host_->receivedAddress.host == peer->address.host && host_->receivedAddress.port == peer->address.port;
}

int EnetHost::Intercept(ENetHost* host, ENetEvent*) {
    // Returning 0 lets ENet handle the datagram as usual; 1 takes it away from ENet.
    if (!screening || screening->host_ != host) return 0;
    if (screening->divert_ &&
        screening->divert_(ENET_NET_TO_HOST_32(host->receivedAddress.host), host->receivedAddress.port,
                           host->receivedData, host->receivedDataLength))
        return 1;
    return screening->screen_ && screening->screen_();
}

int EnetHost::Service(ENetEvent& event, int waitMs) {
    screening = this;
    const int got = enet_host_service(host_, &event, enet_uint32(waitMs));
    screening = nullptr;
    // ENet may have sent acknowledgements or resends during the service, so the relay hook runs
    // here too.
    if (afterSending_) afterSending_();
    return got;
}
