#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/admission.h"
#include "net/enet_host.h"
#include "net/host_handshake.h"
#include "net/packet_format.h"
#include "net/round_trips.h"
#include "net/watcher_feed.h"

constexpr int kDefaultPort = 7447;
// A side that waits this long for the other side's next input stops waiting.
constexpr std::chrono::seconds kSilenceLimit{3};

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
    // A joiner's side before it knows where the host is: the socket is open (the
    // checks that find the way go from it), the connection starts with ConnectTo.
    static std::unique_ptr<EnetLink> Open(const LinkSimulation& sim, std::string& error);
    // The joiner connects to `ip`:`port` (host byte order); `data` tells the host
    // what it needs to know of the way (it reads it as PeerConnectData()).
    bool ConnectTo(std::uint32_t ip, std::uint16_t port, std::uint32_t data);
    std::uint32_t PeerConnectData() const { return peerConnectData_; }

    // Datagrams that are not ENet's, taken before the link screens anything, and
    // sent from its socket: the connectivity checks that find the way between two routers.
    void SetDivert(EnetHost::Divert divert) { host_->SetDivert(std::move(divert)); }
    void SendDatagram(std::uint32_t ip, std::uint16_t port, const std::uint8_t* data, std::size_t size) {
        host_->SendDatagram(ip, port, data, size);
    }
    // After each time ENet may have sent: a relay takes its datagrams on from there.
    void SetAfterSending(std::function<void()> after) { host_->SetAfterSending(std::move(after)); }
    // Reads the socket for up to `waitMs` before a joiner connects: only diverted
    // datagrams are taken, anyone else's connection is reset.
    void Pump(int waitMs);

    // Where the handshake stands after a step of it.
    enum class Handshaking { Going, Playing, Failed };
    // One step of the handshake, about 50 ms at most; the first begins it. The
    // host waits for a joiner, checks what it runs and asks for, times the round
    // trip and settles the input delay; the joiner says hello and takes the host's
    // answer. Playing with `delay` set once both sides play; Failed with `message`
    // set when they cannot. A host lets go of a joiner it cannot play with, tells
    // `refused` who and why (the joiner ends with the same words), and waits on:
    // only its caller ends its wait. Once the session runs, a joiner is told it is
    // taken, and `refused` hears of it too.
    Handshaking StepHandshake(const Offer& mine, int& delay, std::string& message,
                              const std::function<void(const std::string&)>& refused = {});
    // The whole handshake, for a caller with nothing else to do: its steps while
    // `waiting()` holds. True once both sides play; false with `message` set when
    // they cannot, or with it empty when `waiting()` gave up.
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

    // Watchers. The host opens its door to them once its session plays; each
    // frame it feeds them the session's confirmed inputs, `delayFrames` behind
    // the confirmed frame, a bounded number of messages a watcher and frame;
    // nothing waits for a watcher. `news` hears, in one line each, of a watcher
    // that came, left, was dropped (too far behind, or flooding) or refused.
    static constexpr int kMaxWatchers = kMaxWatchersAtOnce;
    struct WatcherSettings {
        bool Open = true;       // false: every watcher is told NoWatchers
        int Capacity = 8;       // at most kMaxWatchers
        int DelayFrames = 180;  // at most kMaxWatchDelay
    };
    void ServeWatchers(const WatcherSettings& settings, std::function<void(const std::string&)> news);
    // The host, once a frame while its session plays.
    void FeedWatchers(const RollbackSession& session);
    // The session reached its end: every watcher gets the frames up to End()
    // it does not have yet, then the goodbye naming it, before the link hangs up.
    void EndWatchers(const RollbackSession& session);
    // On the host: the watchers it serves now. On a joiner: what the host said last.
    int Watching() const;
    // Watchers let go for falling too far behind or flooding, in all.
    long WatchersDropped() const { return feed_ ? feed_->Dropped() : 0; }

    // The watcher's side, once StepHandshake (with Offer::Watching) said
    // Playing: `delay` then held the frames the host keeps it behind. Hears the
    // host for up to `waitMs`: each stretch of inputs goes to `receive`, in
    // order and without gaps; the host is told what is held as it comes.
    // Left once the host's goodbye came (PeerLastFrame() is the session's last
    // frame, every input before it received); Lost when the host went away.
    Event Watch(int waitMs, const std::function<void(const WatchPacket&)>& receive);

    // The UDP port this side listens or sends on.
    int Port() const;
    int PingMs() const { return roundTrips_.PingMs(); }
    // How far the round trips stray from the ping, smoothed as the ping is.
    int JitterMs() const { return roundTrips_.JitterMs(); }
    // Messages and datagrams thrown away: unsound or foreign, or beyond the limits.
    long Dropped() const { return discards_.Unsound + discards_.OverLimits; }
    long OverLimits() const { return discards_.OverLimits; }

private:
    EnetLink(bool hosting, std::unique_ptr<EnetHost> host);
    Handshaking HostStep(const Offer& mine, int& delay, const std::function<void(const std::string&)>& refused);
    // Hears joiners for a moment and carries out what the handshake decides; the joiner who plays, once one does.
    _ENetPeer* HearJoiners(HostHandshake& handshake, HostHandshake::Actions& actions, int& delay,
                           const std::function<void(const std::string&)>& refused);
    _ENetPeer* CarryOut(HostHandshake::Actions& actions, int& delay,
                        const std::function<void(const std::string&)>& refused);
    Handshaking JoinStep(const Offer& mine, int& delay, std::string& message);
    // To `to`, or to the peer of the session when null.
    void Queue(const Message& m, bool reliable, _ENetPeer* to = nullptr);
    void SendDue(bool all);
    // Waits up to `waitMs` for one sound message from the peer; probes are answered on the way.
    bool NextMessage(int waitMs, Message& m);
    // The host serviced; once the step has taken its budget of messages, what
    // else has come in is dropped.
    int ServiceHost(_ENetEvent& event, int waitMs);
    void DropWaiting();
    // True to throw the datagram away before ENet reads it.
    bool ScreenDatagram();
    // False when the datagram is not a message this side takes: unsound, a
    // probe (answered within its limit), or an echo not believed.
    bool DecodeFromPeer(const std::uint8_t* data, std::size_t size, Message& m, _ENetPeer* from);
    // A datagram from a peer that is not the session's: a watcher, or a newcomer that may become one.
    void HearWatcher(_ENetPeer* peer, const std::uint8_t* data, std::size_t size);
    void CarryOutWatch();
    // Microseconds since the link began.
    std::uint64_t MicrosSinceStart(LinkClock::time_point when) const;
    std::uint64_t MicrosSinceStartNow() const;

    LinkClock::time_point start_ = LinkClock::now();
    Discards discards_;
    std::unique_ptr<EnetHost> host_;
    std::unique_ptr<Admission> admission_;  // the host's door; a joiner has none
    // The handshake under way: the host's joiners, or how far the joiner has got.
    std::unique_ptr<HostHandshake> handshake_;
    HostHandshake::Actions actions_;
    bool helloSent_ = false;
    LinkClock::time_point joinUntil_{};  // when the joiner gives up; unset before its first step
    _ENetPeer* peer_ = nullptr;
    bool disconnected_ = false;
    bool leaving_ = false;
    RoundTrips roundTrips_;
    int budget_ = 0;  // messages the current step may still take
    PerSecondLimit echoes_;
    std::int64_t peerLastFrame_ = 0;
    std::int64_t outOfStepFrame_ = 0;
    std::uint32_t peerConnectData_ = 0;
    // The host's watchers, once its session plays and it serves them.
    std::unique_ptr<WatcherFeed> feed_;
    WatcherFeed::Actions watchActions_;
    std::function<void(const std::string&)> news_;
    int watchDelay_ = 0;
    Offer mine_;
    // A joiner: the host's watchers as it said last. A watcher: the frames it
    // holds, and what it last told the host it holds.
    int watching_ = 0;
    std::int64_t held_ = 0;
    std::int64_t heldSaid_ = 0;
    LinkClock::time_point heldSaidAt_{};
};
