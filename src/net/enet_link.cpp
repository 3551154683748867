#include "net/enet_link.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

using std::chrono::milliseconds;

constexpr auto kConnectLimit = std::chrono::seconds(5);
constexpr auto kAnswerLimit = std::chrono::seconds(5);
constexpr auto kProbeEvery = milliseconds(500);
// Reliable messages (the handshake, probes, the goodbye) and input messages,
// which go unreliably since each one repeats what the last ones said.
constexpr std::uint8_t kReliableChannel = 0;
constexpr std::uint8_t kInputChannel = 1;
constexpr std::size_t kChannels = 2;

// The host's slots for joiners: several, so that strangers who connect and say
// nothing cannot keep out an honest joiner; once the session runs, only its
// peer is heard. When every slot is taken, the oldest unfinished attempt makes
// room for a new one.
constexpr std::size_t kJoinSlots = HostHandshake::kSlots;
// An ENet connection completes in one round trip; 2 s leaves room for a lost
// datagram or two, and frees a slot taken by a forged connection request soon.
constexpr auto kHalfOpenLimit = std::chrono::seconds(2);
constexpr auto kJoinLimit = std::chrono::microseconds(HostHandshake::kJoinLimitUs);

// An honest peer sends one input message a frame and a probe every 500 ms: a
// step (one service of the link, a frame at most) that takes 64 messages has
// room for a second's worth that waited behind a stall.
constexpr int kMessagesPerStep = 64;
// Echoes answered: the five probes of the handshake in a row, and two a second after.
constexpr int kEchoesPerSecond = 8;
// What ENet may take in and hold for a peer: our largest message, and a few
// steps' worth of them waiting to be read (one service reads many datagrams).
constexpr std::size_t kMaxWaitingBytes = 4 * kMessagesPerStep * kMaxMessageBytes;
// Joiners told that the session runs: enough for a few people who try at once.
constexpr int kRefusalsPerSecond = 2;

// The link whose host is being serviced: ENet's screening callback has no other way to it.
thread_local EnetLink* screening = nullptr;

int MsUntil(std::chrono::steady_clock::time_point when) {
    const auto left = std::chrono::duration_cast<milliseconds>(when - std::chrono::steady_clock::now()).count();
    return int(std::clamp<long long>(left + 1, 0, 1000));
}

std::string AddressText(const ENetAddress& address) {
    char ip[64] = "?";
    enet_address_get_host_ip(&address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(address.port);
}

bool SameAddress(const ENetAddress& a, const ENetAddress& b) { return a.host == b.host && a.port == b.port; }

ENetHost* CreateHost(const ENetAddress* address, std::size_t peers) {
    ENetHost* host = enet_host_create(address, peers, kChannels, 0, 0);
    if (host) {
        host->maximumPacketSize = kMaxMessageBytes;
        host->maximumWaitingData = kMaxWaitingBytes;
    }
    return host;
}

}  // namespace

EnetLink::~EnetLink() {
    if (host_) enet_host_destroy(host_);
    enet_deinitialize();
}

std::unique_ptr<EnetLink> EnetLink::Listen(int port, const LinkSimulation& sim, std::string& error) {
    if (enet_initialize() != 0) {
        error = "cannot start the network";
        return nullptr;
    }
    std::unique_ptr<EnetLink> link(new EnetLink(true, sim));
    ENetAddress address{ENET_HOST_ANY, enet_uint16(port)};
    link->host_ = CreateHost(&address, kJoinSlots);
    if (!link->host_) {
        error = "cannot listen on UDP port " + std::to_string(port) + " (is it in use?)";
        return nullptr;
    }
    link->host_->intercept = Intercept;
    link->slots_.resize(kJoinSlots);
    return link;
}

std::unique_ptr<EnetLink> EnetLink::Connect(const std::string& host, int port, const LinkSimulation& sim,
                                            std::string& error) {
    if (enet_initialize() != 0) {
        error = "cannot start the network";
        return nullptr;
    }
    std::unique_ptr<EnetLink> link(new EnetLink(false, sim));
    ENetAddress address{0, enet_uint16(port)};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        error = "cannot find the host " + host;
        return nullptr;
    }
    link->host_ = CreateHost(nullptr, 1);
    if (link->host_) link->peer_ = enet_host_connect(link->host_, &address, kChannels, 0);
    if (!link->host_ || !link->peer_) {
        error = "cannot open a UDP socket";
        return nullptr;
    }
    link->host_->intercept = Intercept;
    return link;
}

int EnetLink::Port() const { return host_->address.port; }

std::uint64_t EnetLink::MicrosSinceStart(Clock::time_point when) const {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(when - start_).count());
}

std::uint64_t EnetLink::MicrosSinceStartNow() const { return MicrosSinceStart(Clock::now()); }

void EnetLink::Queue(const Message& m, bool reliable, ENetPeer* to) {
    Pending p;
    p.due = Clock::now() + milliseconds(sim_.LatencyMs);
    p.to = to ? to : peer_;
    p.size = EncodeMessage(m, p.bytes);
    p.reliable = reliable;
    if (!p.reliable && sim_.LossPercent > 0) {
        lossState_ = lossState_ * 1103515245u + 12345u;
        if (int((lossState_ >> 8) % 100u) < sim_.LossPercent) return;
    }
    pending_.push_back(p);
}

void EnetLink::SendDue(bool all) {
    bool sent = false;
    while (!pending_.empty() && (all || pending_.front().due <= Clock::now())) {
        const Pending& p = pending_.front();
        if (p.to && !(p.to == peer_ && disconnected_)) {
            ENetPacket* packet = enet_packet_create(p.bytes.data(), p.size, p.reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
            if (enet_peer_send(p.to, p.reliable ? kReliableChannel : kInputChannel, packet) != 0)
                enet_packet_destroy(packet);
            sent = true;
        }
        pending_.pop_front();
    }
    if (sent) enet_host_flush(host_);
}

int EnetLink::Intercept(ENetHost* host, ENetEvent*) {
    return screening && screening->host_ == host && screening->ScreenDatagram();
}

// True to throw the datagram away before ENet reads it.
bool EnetLink::ScreenDatagram() {
    const ENetAddress& from = host_->receivedAddress;
    if (peer_ && SameAddress(from, peer_->address)) return false;
    // A joiner hears only its host.
    if (peer_ && !hosting_) {
        ++dropped_;
        return true;
    }
    // A connection request comes with the peer number no connection has.
    const bool request =
        host_->receivedDataLength >= sizeof(enet_uint16) &&
        (enet_uint16(host_->receivedData[0] << 8 | host_->receivedData[1]) &
         ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK)) == ENET_PROTOCOL_MAXIMUM_PEER_ID;
    if (!request) {
        // In a session the host hears its peer, and joiners only for as long as it takes to tell them no.
        if (!peer_) return false;
        for (const ENetPeer* p = host_->peers; p < host_->peers + host_->peerCount; ++p)
            if (p != peer_ && p->state != ENET_PEER_STATE_DISCONNECTED && SameAddress(from, p->address)) return false;
        ++dropped_;
        return true;
    }
    // Every slot is taken by an attempt not yet finished. A request nobody completed, or a connection on its way
    // out, makes room before a joiner whose connection completed, the oldest first: requests from forged
    // addresses, which can never complete, then cannot push out a joiner who is slow to finish the handshake on
    // a busy machine.
    const auto completed = [](const ENetPeer* p) {
        return p->state == ENET_PEER_STATE_CONNECTION_SUCCEEDED || p->state == ENET_PEER_STATE_CONNECTED;
    };
    ENetPeer* leaving = nullptr;
    for (ENetPeer* p = host_->peers; p < host_->peers + host_->peerCount; ++p) {
        if (p == peer_) continue;
        if (p->state == ENET_PEER_STATE_DISCONNECTED) return false;  // a slot is free
        // A request sent again by an attempt that holds a slot, as ENet does when the answer is slow: ENet
        // ignores it, and nobody's slot is given up for it.
        if (SameAddress(from, p->address)) return false;
        if (!leaving || std::pair(completed(p), Since(p)) < std::pair(completed(leaving), Since(leaving))) leaving = p;
    }
    std::erase_if(pending_, [&](const Pending& m) { return m.to == leaving; });
    enet_peer_reset(leaving);
    // The request about to be read may take the slot at once: the handshake must still forget its joiner.
    letGo_[std::size_t(leaving - host_->peers)] = true;
    ++overLimits_;
    return false;
}

// A joiner while the session runs: it is told why, and let go. A few a second
// are told; a peer that connects in a loop gets no more than that of the host's time.
void EnetLink::TurnAway(ENetPeer* peer) {
    NoteNewConnection(peer);
    const auto now = Clock::now();
    if (now - refusalSecond_ >= std::chrono::seconds(1)) refusalSecond_ = now, refusalsThisSecond_ = 0;
    if (refusalsThisSecond_ >= kRefusalsPerSecond) {
        enet_peer_reset(peer);
        ++overLimits_;
        return;
    }
    ++refusalsThisSecond_;
    Message reject;
    reject.Kind = MessageKind::Reject;
    reject.Reason = RejectReason::Busy;
    MessageBytes bytes;
    ENetPacket* packet = enet_packet_create(bytes.data(), EncodeMessage(reject, bytes), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer, kReliableChannel, packet) != 0) enet_packet_destroy(packet);
    enet_peer_disconnect_later(peer, 0);
    if (refused_) refused_(AddressText(peer->address) + ": a session is already running");
}

EnetLink::Clock::time_point EnetLink::Since(const ENetPeer* peer) const {
    const Slot& slot = slots_[std::size_t(peer - host_->peers)];
    return slot.connectId == peer->connectID ? slot.since : Clock::now();
}

void EnetLink::NoteNewConnection(const ENetPeer* peer) {
    Slot& slot = slots_[std::size_t(peer - host_->peers)];
    if (slot.connectId != peer->connectID) slot = {peer->connectID, Clock::now()};
}

void EnetLink::Sweep() {
    const auto now = Clock::now();
    for (ENetPeer* p = host_->peers; p < host_->peers + host_->peerCount; ++p) {
        if (p->state == ENET_PEER_STATE_DISCONNECTED || p == peer_) continue;
        NoteNewConnection(p);
        const Slot& slot = slots_[std::size_t(p - host_->peers)];
        // A connection ENet has not completed in time, or one that lingers past any handshake's time (a refused
        // joiner that never acknowledged its hang-up): the handshake itself lets go of the joiners it knows.
        const bool unfinished = p->state < ENET_PEER_STATE_CONNECTED;
        if (now - slot.since > (unfinished ? kHalfOpenLimit : kJoinLimit)) {
            std::erase_if(pending_, [&](const Pending& m) { return m.to == p; });
            enet_peer_reset(p);
            letGo_[std::size_t(p - host_->peers)] = true;
            ++overLimits_;
        }
    }
}

int EnetLink::ServiceHost(ENetEvent& event, int waitMs) {
    if (budget_ <= 0) {
        DropWaiting();
        return 0;
    }
    screening = this;
    const int got = enet_host_service(host_, &event, enet_uint32(waitMs));
    screening = nullptr;
    if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) --budget_;
    return got;
}

// The step's budget is spent: what ENet has already read waits no longer.
void EnetLink::DropWaiting() {
    ENetEvent event;
    while (enet_host_check_events(host_, &event) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
            ++overLimits_;
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer_) {
            disconnected_ = true;
        }
    }
}

bool EnetLink::DecodeFromPeer(const std::uint8_t* data, std::size_t size, Message& m, ENetPeer* from) {
    if (!DecodeMessage(data, size, m)) {
        ++dropped_;
        return false;
    }
    if (m.Kind == MessageKind::Probe) {
        if (Clock::now() - echoSecond_ >= std::chrono::seconds(1)) echoSecond_ = Clock::now(), echoesThisSecond_ = 0;
        if (echoesThisSecond_ >= kEchoesPerSecond) {
            ++overLimits_;
            return false;
        }
        ++echoesThisSecond_;
        Message echo = m;
        echo.Kind = MessageKind::Echo;
        Queue(echo, true, from);
        return false;
    }
    if (m.Kind == MessageKind::Echo) {
        // Only the time this side put in its own probe is believed.
        const std::uint64_t now = MicrosSinceStartNow();
        if (m.ProbeId >= probeId_ || m.ProbeTime > now || now - m.ProbeTime > 10'000'000) {
            ++dropped_;
            return false;
        }
        const int sample = int((now - m.ProbeTime + 500) / 1000);
        if (pingMs_ >= 0) jitterMs_ = (3 * jitterMs_ + std::abs(sample - pingMs_) + 2) / 4;
        pingMs_ = pingMs_ < 0 ? sample : (3 * pingMs_ + sample + 2) / 4;
    }
    return true;
}

bool EnetLink::NextMessage(int waitMs, Message& m) {
    const auto deadline = Clock::now() + milliseconds(waitMs);
    for (;;) {
        SendDue(false);
        int timeout = MsUntil(deadline);
        if (Clock::now() >= deadline) timeout = 0;
        if (!pending_.empty()) timeout = std::min(timeout, MsUntil(pending_.front().due));
        ENetEvent event;
        const int got = ServiceHost(event, timeout);
        if (got < 0) return false;
        if (got == 0) {
            if (budget_ <= 0 || Clock::now() >= deadline) return false;
            continue;
        }
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (event.peer == peer_) break;
            if (hosting_)
                TurnAway(event.peer);
            else
                enet_peer_reset(event.peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (event.peer == peer_) {
                disconnected_ = true;
                return false;
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            const bool ours = event.peer == peer_;
            if (!ours) ++dropped_;
            const bool taken = ours && DecodeFromPeer(event.packet->data, event.packet->dataLength, m, peer_);
            enet_packet_destroy(event.packet);
            if (taken) return true;
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
}

bool EnetLink::Handshake(const Offer& mine, const std::function<bool()>& waiting, int& delay, std::string& message,
                         const std::function<void(const std::string&)>& refused) {
    message.clear();
    refused_ = refused;
    return hosting_ ? HostSide(
                          mine, waiting, delay, refused ? refused : [](const std::string&) {})
                    : JoinSide(mine, waiting, delay, message);
}

bool EnetLink::HostSide(const Offer& mine, const std::function<bool()>& waiting, int& delay,
                        const std::function<void(const std::string&)>& refused) {
    HostHandshake handshake(mine);
    HostHandshake::Actions actions;
    letGo_ = {};
    const auto slotOf = [&](const ENetPeer* peer) { return std::size_t(peer - host_->peers); };
    const auto forget = [&](ENetPeer* peer) {
        std::erase_if(pending_, [&](const Pending& m) { return m.to == peer; });
    };
    // Carries out what the handshake decided; the joiner who plays, once one does.
    const auto act = [&]() -> ENetPeer* {
        ENetPeer* chosen = nullptr;
        for (const HostHandshake::Action& a : actions) {
            ENetPeer* peer = host_->peers + a.Slot;
            switch (a.What) {
            case HostHandshake::Action::Kind::Send:
                if (a.Sent.Kind == MessageKind::Probe) probeId_ = std::max(probeId_, a.Sent.ProbeId + 1);
                Queue(a.Sent, true, peer);
                break;
            case HostHandshake::Action::Kind::Refuse:
                refused(AddressText(peer->address) + ": " + a.Why);
                break;
            case HostHandshake::Action::Kind::HangUp:
                // The joiner hangs up once it has read why; its slot is freed in time either way.
                SendDue(true);
                enet_peer_disconnect_later(peer, 0);
                forget(peer);
                break;
            case HostHandshake::Action::Kind::Reset:
                forget(peer);
                enet_peer_reset(peer);
                break;
            case HostHandshake::Action::Kind::Play:
                chosen = peer;
                peer_ = peer;
                pingMs_ = int((a.RoundTripUs + 500) / 1000);
                delay = a.Sent.Delay;
                std::erase_if(pending_, [&](const Pending& m) { return m.to != peer_; });
                Queue(a.Sent, true);
                break;
            }
        }
        actions.clear();
        return chosen;
    };

    ENetPeer* chosen = nullptr;
    // The window is served only in quiet moments, so no message waits on it.
    while (!chosen) {
        if (!waiting()) return false;
        budget_ = kMessagesPerStep;
        ENetEvent event;
        for (const auto until = Clock::now() + milliseconds(50); !chosen && Clock::now() < until;) {
            SendDue(false);
            int timeout = MsUntil(until);
            if (!pending_.empty()) timeout = std::min(timeout, MsUntil(pending_.front().due));
            const int got = ServiceHost(event, timeout);
            if (got < 0 || (got == 0 && budget_ <= 0)) break;
            if (got == 0) continue;
            const std::size_t slot = slotOf(event.peer);
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                NoteNewConnection(event.peer);
                letGo_[slot] = false;  // the record of a joiner let go gives way to this one's
                handshake.Connected(slot, MicrosSinceStart(Since(event.peer)));
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                handshake.Left(slot, true, actions);
                forget(event.peer);
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // Only a joiner the handshake knows is heard, and its probes echoed.
                Message m;
                const bool known = handshake.Knows(slot);
                const bool sound = known && DecodeFromPeer(event.packet->data, event.packet->dataLength, m, event.peer);
                enet_packet_destroy(event.packet);
                if (!known || (sound && !handshake.Received(slot, m, MicrosSinceStartNow(), actions))) ++dropped_;
            }
            chosen = act();
        }
        if (chosen) break;
        // Joiners that have not finished in time are let go; strangers' unfinished connections too.
        for (ENetPeer* p = host_->peers; p < host_->peers + host_->peerCount; ++p) {
            const bool letGo = std::exchange(letGo_[slotOf(p)], false);
            if (letGo || p->state == ENET_PEER_STATE_DISCONNECTED) handshake.Left(slotOf(p), false, actions);
        }
        handshake.Tick(MicrosSinceStartNow(), actions);
        act();
        Sweep();
    }

    for (ENetPeer* p = host_->peers; p < host_->peers + host_->peerCount; ++p)
        if (p != peer_ && p->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_reset(p);
    SendDue(false);
    return true;
}

bool EnetLink::JoinSide(const Offer& mine, const std::function<bool()>& waiting, int& delay, std::string& message) {
    Message m;
    bool connected = false;
    for (const auto until = Clock::now() + kConnectLimit; !connected && Clock::now() < until;) {
        if (!waiting()) return false;
        budget_ = kMessagesPerStep;
        ENetEvent event;
        if (ServiceHost(event, 50) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    if (!connected) {
        message = "no game answered in 5 s (is the host running kravolt --host, and its UDP port open?)";
        return false;
    }

    Message hello;
    hello.Kind = MessageKind::Hello;
    hello.ProgramHash = mine.ProgramHash;
    hello.CatalogueHash = mine.CatalogueHash;
    hello.AskedDelay = std::int8_t(mine.Delay);
    Queue(hello, true);
    // The host answers within its probes' time; a host that says nothing sound for long is not one.
    for (auto until = Clock::now() + 2 * kAnswerLimit; Clock::now() < until;) {
        budget_ = kMessagesPerStep;
        const bool got = NextMessage(50, m);
        if (!got && !waiting()) return false;
        if (disconnected_) break;
        if (!got) continue;
        until = Clock::now() + 2 * kAnswerLimit;
        if (m.Kind == MessageKind::Welcome) {
            delay = m.Delay;
            return true;
        }
        if (m.Kind == MessageKind::Reject) {
            enet_peer_disconnect(peer_, 0);
            enet_host_flush(host_);
            message = RejectText(m.Reason);
            return false;
        }
        ++dropped_;
    }
    message = "the host stopped answering";
    return false;
}

void EnetLink::Send(const InputPacket& packet) {
    Message m;
    m.Kind = MessageKind::Inputs;
    m.Inputs = packet;
    Queue(m, false);
    SendDue(false);
}

void EnetLink::SendFinal(const InputPacket& packet) {
    Message m;
    m.Kind = MessageKind::Inputs;
    m.Inputs = packet;
    Queue(m, true);
}

EnetLink::Event EnetLink::Service(int waitMs, const std::function<void(const InputPacket&)>& receive) {
    if (Clock::now() >= nextProbe_) {
        nextProbe_ = Clock::now() + kProbeEvery;
        Message probe;
        probe.Kind = MessageKind::Probe;
        probe.ProbeId = probeId_++;
        probe.ProbeTime = MicrosSinceStartNow();
        Queue(probe, true);
    }
    // Joiners turned away that do not go, and connections never completed, give their slots back.
    if (hosting_) Sweep();
    const auto deadline = Clock::now() + milliseconds(waitMs);
    budget_ = kMessagesPerStep;
    Message m;
    for (;;) {
        const bool got = NextMessage(Clock::now() < deadline ? MsUntil(deadline) : 0, m);
        // The goodbye comes after the last inputs and before the hang-up: once it is read, the rest can wait.
        if (leaving_) return outOfStepFrame_ ? Event::OutOfStep : Event::Left;
        if (disconnected_) return Event::Lost;
        if (!got) break;
        if (m.Kind == MessageKind::Inputs)
            receive(m.Inputs);
        else if (m.Kind == MessageKind::Goodbye)
            leaving_ = true, peerLastFrame_ = m.LastFrame, outOfStepFrame_ = m.OutOfStepFrame;
        else if (m.Kind != MessageKind::Echo)
            ++dropped_;  // a handshake message has no place in the game
    }
    if (leaving_) return outOfStepFrame_ ? Event::OutOfStep : Event::Left;
    return disconnected_ ? Event::Lost : Event::None;
}

void EnetLink::Goodbye(std::int64_t lastFrame, std::int64_t outOfStepFrame) {
    Message bye;
    bye.Kind = MessageKind::Goodbye;
    bye.LastFrame = lastFrame;
    bye.OutOfStepFrame = outOfStepFrame;
    Queue(bye, true);
    SendDue(true);
}

void EnetLink::Hangup() {
    SendDue(true);
    if (!peer_ || disconnected_) return;
    enet_peer_disconnect_later(peer_, 0);
    ENetEvent event;
    for (const auto until = Clock::now() + milliseconds(300); Clock::now() < until;) {
        budget_ = kMessagesPerStep;
        if (ServiceHost(event, 20) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
    }
    disconnected_ = true;
}
