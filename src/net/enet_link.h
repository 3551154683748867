#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/host_handshake.h"
#include "net/packet_format.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

constexpr int kDefaultPort = 7447;
// A side that waits this long for the other side's next input stops waiting.
constexpr std::chrono::seconds kSilenceLimit{3};

// A testing aid: every message this side sends waits LatencyMs before it goes,
// and LossPercent of the input messages are lost on the way.
struct LinkSimulation {
    int LatencyMs = 0;
    int LossPercent = 0;
};

// One side of the UDP link of an online game (ENet): the handshake, then input
// messages both ways, round-trip probes, and the goodbye. Everything received
// is checked before it is used; what is not a sound message from the other
// side, or comes beyond what a step or a second may take, is dropped and counted.
class EnetLink {
public:
    // Left: the other side said goodbye after its last frame (PeerLastFrame()); Lost:
    // it hung up without one; OutOfStep: it saw the checksums differ.
    enum class Event { None, Left, Lost, OutOfStep };

    ~EnetLink();
    // Null with `error` set when the port cannot be had or the host not found.
    static std::unique_ptr<EnetLink> Listen(int port, const LinkSimulation& sim, std::string& error);
    static std::unique_ptr<EnetLink> Connect(const std::string& host, int port, const LinkSimulation& sim,
                                             std::string& error);

    // The host waits for a joiner (while `waiting()` holds), checks what it runs
    // and asks for, times the round trip and settles the input delay; the joiner
    // says hello and takes the host's answer. True with `delay` set once both
    // sides play; false with `message` set when they cannot, or with it empty
    // when `waiting()` gave up. A host lets go of a joiner it cannot play with,
    // tells `refused` who and why (the joiner ends with the same words), and
    // waits on; only `waiting()` ends its wait. Once the session runs, a joiner
    // is told it is taken, and `refused` hears of it too.
    bool Handshake(const Offer& mine, const std::function<bool()>& waiting, int& delay, std::string& message,
                   const std::function<void(const std::string&)>& refused = {});

    void Send(const InputPacket& packet);
    // Sends what is due and takes what has arrived, for up to `waitMs`; input
    // messages go to `receive`.
    Event Service(int waitMs, const std::function<void(const InputPacket&)>& receive);
    // The session's last inputs, then its goodbye, go on the reliable channel, so
    // the other side has every input of the frames the goodbye names before it.
    void SendFinal(const InputPacket& packet);
    // Tells the other side this side runs `lastFrame` frames in all (the player
    // quit, or at `outOfStepFrame` the checksums differed). The link stays open to
    // hear the other side's last inputs.
    void Goodbye(std::int64_t lastFrame, std::int64_t outOfStepFrame = 0);
    // Closes the connection, giving what is still to go a moment.
    void Hangup();
    // What the other side's goodbye said.
    std::int64_t PeerLastFrame() const { return peerLastFrame_; }
    std::int64_t OutOfStepFrame() const { return outOfStepFrame_; }

    // The UDP port this side listens or sends on.
    int Port() const;
    int PingMs() const { return pingMs_; }
    // How far the round trips stray from the ping, smoothed as the ping is.
    int JitterMs() const { return jitterMs_; }
    // Messages and datagrams thrown away: unsound or foreign, or beyond the limits.
    long Dropped() const { return dropped_ + overLimits_; }
    long OverLimits() const { return overLimits_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Clock::time_point due;
        _ENetPeer* to;
        MessageBytes bytes;
        std::size_t size;
        bool reliable;
    };
    // A host's record of each ENet slot: which connection holds it and since when.
    struct Slot {
        std::uint32_t connectId = 0;
        Clock::time_point since;
    };

    EnetLink(bool hosting, const LinkSimulation& sim) : hosting_(hosting), sim_(sim) {}
    bool HostSide(const Offer& mine, const std::function<bool()>& waiting, int& delay,
                  const std::function<void(const std::string&)>& refused);
    bool JoinSide(const Offer& mine, const std::function<bool()>& waiting, int& delay, std::string& message);
    // To `to`, or to the peer of the session when null.
    void Queue(const Message& m, bool reliable, _ENetPeer* to = nullptr);
    void SendDue(bool all);
    // Waits up to `waitMs` for one sound message from the peer; probes are answered on the way.
    bool NextMessage(int waitMs, Message& m);
    // enet_host_service with the datagrams screened first; once the step has
    // taken its budget of messages, what else has come in is dropped.
    int ServiceHost(_ENetEvent& event, int waitMs);
    void DropWaiting();
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    bool ScreenDatagram();
    void TurnAway(_ENetPeer* peer);
    // The host's slots: connections that are not complete in time are let go.
    void Sweep();
    Clock::time_point Since(const _ENetPeer* peer) const;
    // Starts the slot's record of a connection not seen before.
    void NoteNewConnection(const _ENetPeer* peer);
    bool DecodeFromPeer(const std::uint8_t* data, std::size_t size, Message& m, _ENetPeer* from);
    // Microseconds since the link began.
    std::uint64_t MicrosSinceStart(Clock::time_point when) const;
    std::uint64_t MicrosSinceStartNow() const;

    bool hosting_;
    LinkSimulation sim_;
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    bool disconnected_ = false;
    bool leaving_ = false;
    std::deque<Pending> pending_;
    unsigned lossState_ = 12345;
    Clock::time_point start_ = Clock::now();
    Clock::time_point nextProbe_ = Clock::now();
    std::uint32_t probeId_ = 0;
    int pingMs_ = -1;
    int jitterMs_ = 0;
    long dropped_ = 0;
    long overLimits_ = 0;
    int budget_ = 0;  // messages the current step may still take
    Clock::time_point echoSecond_ = Clock::now();
    int echoesThisSecond_ = 0;
    std::vector<Slot> slots_;
    // Slots whose connection the link let go of, to make room or past its time: a new connection may take
    // the slot before the handshake hears of it, and the handshake must still forget the one let go.
    std::array<bool, HostHandshake::kSlots> letGo_{};
    std::function<void(const std::string&)> refused_;
    Clock::time_point refusalSecond_ = Clock::now();
    int refusalsThisSecond_ = 0;
    std::int64_t peerLastFrame_ = 0;
    std::int64_t outOfStepFrame_ = 0;
};
