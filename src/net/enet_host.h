#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/packet_format.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

using LinkClock = std::chrono::steady_clock;

// An honest peer sends one input message a frame and a probe every 500 ms: a
// step (one service of the link, a frame at most) that takes 64 messages has
// room for a second's worth that waited behind a stall.
constexpr int kMessagesPerStep = 64;

// A testing aid: every message this side sends waits LatencyMs before it goes,
// and LossPercent of the input messages are lost on the way.
struct LinkSimulation {
    int LatencyMs = 0;
    int LossPercent = 0;
};

// Milliseconds until `when`, rounded up and held within a second: a wait of ENet's.
int MsUntil(LinkClock::time_point when);

// "address:port" of a peer, for the host's player.
std::string PeerAddressText(const _ENetPeer* peer);

// An ENet host and the way out of it: messages wait in a queue until they are
// due, as the simulated link says (input messages may be lost on the way), then
// go on their channel. Every datagram that comes in is shown to `screen` first.
class EnetHost {
public:
    // True to throw the datagram the host is about to read away.
    using Screen = std::function<bool()>;
    // True when a datagram from `ip`:`port` (host byte order) is the caller's own
    // (a connectivity check on the game's socket) and ENet is not to see it.
    using Divert =
        std::function<bool(std::uint32_t ip, std::uint16_t port, const std::uint8_t* data, std::size_t size)>;

    ~EnetHost();
    // Null with `error` set when the port cannot be had.
    static std::unique_ptr<EnetHost> Listen(int port, std::size_t slots, const LinkSimulation& sim, std::string& error);
    // Null with `error` set when the host is not found; `peer` is the connection on its way.
    static std::unique_ptr<EnetHost> Connect(const std::string& host, int port, const LinkSimulation& sim,
                                             _ENetPeer*& peer, std::string& error);

    _ENetHost* Raw() const { return host_; }
    int Port() const;
    void SetScreen(Screen screen) { screen_ = std::move(screen); }
    // Datagrams taken before the screen or ENet sees them.
    void SetDivert(Divert divert) { divert_ = std::move(divert); }
    // Called after each time ENet may have sent: a relay that carries ENet's
    // datagrams takes them on at once rather than a frame later.
    void SetAfterSending(std::function<void()> after) { afterSending_ = std::move(after); }
    // Sends what ENet has ready now.
    void Flush();
    // A datagram of the caller's own, from the same socket ENet uses, so that the
    // router's mapping it opens is the one ENet's datagrams go through.
    void SendDatagram(std::uint32_t ip, std::uint16_t port, const std::uint8_t* data, std::size_t size);
    // Starts a connection to `ip`:`port` (host byte order); `data` reaches the other side with it.
    // Null when ENet has no room for it.
    _ENetPeer* ConnectTo(std::uint32_t ip, std::uint16_t port, std::uint32_t data);

    void Queue(const Message& m, bool reliable, _ENetPeer* to);
    // Sends what is due (everything when `all`); what is queued for `gone` is thrown away.
    void SendDue(bool all, const _ENetPeer* gone = nullptr);
    // Sends `m` reliably at once, past the queue.
    void SendNow(const Message& m, _ENetPeer* to);
    // Room for `messages` queued at once, so that a frame's sending takes nothing from the heap.
    void Reserve(std::size_t messages) { pending_.reserve(messages); }
    // Throws away what is queued for `peer`, or for everyone but `peer`.
    void Forget(const _ENetPeer* peer);
    void KeepOnly(const _ENetPeer* peer);
    // `waitMs`, or less when a queued message falls due sooner.
    int WaitMs(int waitMs) const;
    // Whether the datagram being screened comes from `peer`'s address.
    bool ReceivedFrom(const _ENetPeer* peer) const;
    // enet_host_service with every datagram screened first.
    int Service(_ENetEvent& event, int waitMs);

private:
    struct Pending {
        LinkClock::time_point due;
        _ENetPeer* to;
        MessageBytes bytes;
        std::size_t size;
        bool reliable;
    };

    EnetHost(_ENetHost* host, const LinkSimulation& sim) : host_(host), sim_(sim) { pending_.reserve(64); }
    static int Intercept(_ENetHost* host, _ENetEvent* event);

    _ENetHost* host_;
    LinkSimulation sim_;
    Screen screen_;
    Divert divert_;
    std::function<void()> afterSending_;
    // In the order they fall due. A vector whose room is kept: a deque of
    // messages this size takes a block from the heap for every one.
    std::vector<Pending> pending_;
    unsigned lossState_ = 12345;
};
