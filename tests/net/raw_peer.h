#pragma once
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "net/packet_format.h"

// A peer at the game's port on loopback that speaks ENet and the game's
// messages by hand, so it can say what no honest joiner says, or say nothing at
// all. It keeps the kind of every message it hears.
class RawPeer {
public:
    explicit RawPeer(int port) {
        host_ = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{0, enet_uint16(port)};
        enet_address_set_host(&address, "127.0.0.1");
        if (host_) peer_ = enet_host_connect(host_, &address, 2, 0);
    }
    ~RawPeer() {
        if (host_) enet_host_destroy(host_);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Waits, a busy machine's while at most, for the host to answer the connection.
    bool Connect() {
        for (int i = 0; i < 100 && !connected; ++i) Pump(std::chrono::milliseconds(100), false);
        return connected;
    }
    // Services the socket for `time`; the host's probes are echoed when `echo`.
    void Pump(std::chrono::milliseconds time, bool echo) {
        ENetEvent event;
        for (const auto end = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < end;)
            if (enet_host_service(host_, &event, 5) > 0) Handle(event, {}, echo);
    }
    // Handles what has already come, without waiting, and echoes the host's
    // probes; `onConnect` goes out as soon as the connection completes.
    void PumpNow(const std::vector<Message>& onConnect = {}) {
        ENetEvent event;
        while (enet_host_service(host_, &event, 0) > 0) Handle(event, onConnect, true);
    }

    void Send(const Message& m, bool reliable = true) {
        MessageBytes bytes;
        const std::size_t size = EncodeMessage(m, bytes);
        SendBytes(bytes.data(), size, reliable ? 0 : 1, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        Flush();
    }
    // Any bytes at all, reliably, on `channel`.
    void Send(const std::vector<std::uint8_t>& bytes, std::uint8_t channel = 0) {
        SendBytes(bytes.data(), bytes.size(), channel, ENET_PACKET_FLAG_RELIABLE);
        Flush();
    }
    // Queued to go at the next flush; once the host has hung up, nothing goes.
    void SendBytes(const std::uint8_t* data, std::size_t size, std::uint8_t channel, std::uint32_t flags) {
        ENetPacket* packet = enet_packet_create(data, size, flags);
        if (enet_peer_send(peer_, channel, packet) != 0) enet_packet_destroy(packet);
    }
    void Flush() { enet_host_flush(host_); }
    // The UDP port this peer sends from, as the host names it.
    int Port() const {
        ENetAddress address{};
        return host_ && enet_socket_get_address(host_->socket, &address) == 0 ? address.port : 0;
    }
    void Hangup() {
        enet_peer_disconnect(peer_, 0);
        Pump(std::chrono::milliseconds(200), false);
    }

    std::size_t Heard(MessageKind kind) const { return std::size_t(std::count(heard.begin(), heard.end(), kind)); }

    bool connected = false;
    std::vector<MessageKind> heard;

private:
    void Handle(const ENetEvent& event, const std::vector<Message>& onConnect, bool echo) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            connected = true;
            for (const Message& m : onConnect) Send(m);
        }
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) connected = false;
        if (event.type != ENET_EVENT_TYPE_RECEIVE) return;
        Message m;
        if (DecodeMessage(event.packet->data, event.packet->dataLength, m)) {
            heard.push_back(m.Kind);
            if (m.Kind == MessageKind::Probe && echo) {
                m.Kind = MessageKind::Echo;
                Send(m);
            }
        }
        enet_packet_destroy(event.packet);
    }

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};
