#include "net/enet_link.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using std::chrono::milliseconds;

constexpr auto kConnectLimit = std::chrono::seconds(5);
constexpr auto kAnswerLimit = std::chrono::seconds(5);
constexpr auto kProbeEvery = milliseconds(500);
constexpr int kProbes = 5;
// Reliable messages (the handshake, probes, the goodbye) and input messages,
// which go unreliably since each one repeats what the last ones said.
constexpr std::uint8_t kReliableChannel = 0;
constexpr std::uint8_t kInputChannel = 1;

std::string RejectText(RejectReason reason) {
    switch (reason) {
    case RejectReason::Version:
        return "the two computers run different versions of Kravolt";
    case RejectReason::Catalogue:
        return "the two computers have different machine and weapon catalogues";
    case RejectReason::Delay:
        return "the two computers asked for different input delays (--delay)";
    }
    return "the handshake failed";
}

int MsUntil(std::chrono::steady_clock::time_point when) {
    const auto left = std::chrono::duration_cast<milliseconds>(when - std::chrono::steady_clock::now()).count();
    return int(std::clamp<long long>(left + 1, 0, 1000));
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
    // One peer: a second joiner is not answered.
    link->host_ = enet_host_create(&address, 1, 2, 0, 0);
    if (!link->host_) {
        error = "cannot listen on UDP port " + std::to_string(port) + " (is it in use?)";
        return nullptr;
    }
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
    link->host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    if (link->host_) link->peer_ = enet_host_connect(link->host_, &address, 2, 0);
    if (!link->host_ || !link->peer_) {
        error = "cannot open a UDP socket";
        return nullptr;
    }
    return link;
}

int EnetLink::Port() const { return host_->address.port; }

std::uint64_t EnetLink::NowUs() const {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count());
}

void EnetLink::Queue(const Message& m, bool reliable) {
    Pending p;
    p.due = Clock::now() + milliseconds(sim_.LatencyMs);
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
        if (peer_ && !disconnected_) {
            ENetPacket* packet = enet_packet_create(p.bytes.data(), p.size, p.reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
            if (enet_peer_send(peer_, p.reliable ? kReliableChannel : kInputChannel, packet) != 0)
                enet_packet_destroy(packet);
            sent = true;
        }
        pending_.pop_front();
    }
    if (sent) enet_host_flush(host_);
}

bool EnetLink::Take(const std::uint8_t* data, std::size_t size, Message& m) {
    if (!DecodeMessage(data, size, m)) {
        ++dropped_;
        return false;
    }
    if (m.Kind == MessageKind::Probe) {
        Message echo = m;
        echo.Kind = MessageKind::Echo;
        Queue(echo, true);
        return false;
    }
    if (m.Kind == MessageKind::Echo) {
        // Only the time this side put in its own probe is believed.
        const std::uint64_t now = NowUs();
        if (m.ProbeId >= probeId_ || m.ProbeTime > now || now - m.ProbeTime > 10'000'000) {
            ++dropped_;
            return false;
        }
        const int sample = int((now - m.ProbeTime + 500) / 1000);
        pingMs_ = pingMs_ < 0 ? sample : (3 * pingMs_ + sample + 2) / 4;
    }
    return true;
}

bool EnetLink::Next(int waitMs, Message& m) {
    const auto deadline = Clock::now() + milliseconds(waitMs);
    for (;;) {
        SendDue(false);
        int timeout = MsUntil(deadline);
        if (Clock::now() >= deadline) timeout = 0;
        if (!pending_.empty()) timeout = std::min(timeout, MsUntil(pending_.front().due));
        ENetEvent event;
        const int got = enet_host_service(host_, &event, enet_uint32(timeout));
        if (got < 0) return false;
        if (got == 0) {
            if (Clock::now() >= deadline) return false;
            continue;
        }
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (hosting_ && !peer_) {
                peer_ = event.peer;
            } else if (event.peer != peer_) {
                enet_peer_reset(event.peer);
            }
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
            const bool taken = ours && Take(event.packet->data, event.packet->dataLength, m);
            enet_packet_destroy(event.packet);
            if (taken) return true;
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
}

bool EnetLink::Handshake(const Offer& mine, const std::function<bool()>& waiting, int& delay, std::string& message) {
    message.clear();
    return hosting_ ? HostHandshake(mine, waiting, delay, message) : JoinHandshake(mine, waiting, delay, message);
}

bool EnetLink::HostHandshake(const Offer& mine, const std::function<bool()>& waiting, int& delay,
                             std::string& message) {
    Message m;
    Message hello;
    // Joiners come until one says a sound hello in time; others are let go.
    for (bool heard = false; !heard;) {
        if (peer_) enet_peer_reset(peer_);
        peer_ = nullptr;
        disconnected_ = false;
        pending_.clear();
        std::optional<Clock::time_point> until;  // from the joiner's arrival
        while (!heard && !disconnected_ && (!until || Clock::now() < *until)) {
            // The window is served only in quiet moments, so no message waits on it.
            const bool got = Next(50, m);
            if (!got && !waiting()) return false;
            if (peer_ && !until) until = Clock::now() + kAnswerLimit;
            if (got && m.Kind == MessageKind::Hello)
                heard = true, hello = m;
            else if (got)
                ++dropped_;
        }
    }

    std::optional<RejectReason> reason;
    if (hello.ProgramHash != mine.ProgramHash)
        reason = RejectReason::Version;
    else if (hello.CatalogueHash != mine.CatalogueHash)
        reason = RejectReason::Catalogue;
    else if (hello.AskedDelay >= 0 && mine.Delay >= 0 && hello.AskedDelay != mine.Delay)
        reason = RejectReason::Delay;
    if (reason) {
        Message reject;
        reject.Kind = MessageKind::Reject;
        reject.Reason = *reason;
        Queue(reject, true);
        SendDue(true);
        // The joiner hangs up once it has read why.
        for (const auto until = Clock::now() + milliseconds(1000); !disconnected_ && Clock::now() < until;) Next(20, m);
        message = RejectText(*reason);
        return false;
    }

    // The shortest of a few round trips: the link's own time, without the waits of a busy moment.
    std::uint64_t best = ~0ull;
    for (int i = 0; i < kProbes; ++i) {
        Message probe;
        probe.Kind = MessageKind::Probe;
        probe.ProbeId = probeId_++;
        probe.ProbeTime = NowUs();
        Queue(probe, true);
        bool echoed = false;
        for (const auto until = Clock::now() + kAnswerLimit; !echoed && Clock::now() < until;) {
            const bool got = Next(50, m);
            if (!got && !waiting()) return false;
            if (disconnected_) break;
            echoed = got && m.Kind == MessageKind::Echo && m.ProbeId == probe.ProbeId;
        }
        if (!echoed) {
            message = "the other computer stopped answering";
            return false;
        }
        best = std::min(best, NowUs() - probe.ProbeTime);
    }
    pingMs_ = int((best + 500) / 1000);

    const int asked = mine.Delay >= 0 ? mine.Delay : hello.AskedDelay;
    // Unasked, the delay covers the way there in whole frames; rollback hides what is left.
    delay = asked >= 0 ? asked : std::clamp(int(std::lround(double(best) / 2000.0 / mine.FrameMs)), 0, kMaxDelay);
    Message welcome;
    welcome.Kind = MessageKind::Welcome;
    welcome.Delay = std::uint8_t(delay);
    Queue(welcome, true);
    SendDue(false);
    return true;
}

bool EnetLink::JoinHandshake(const Offer& mine, const std::function<bool()>& waiting, int& delay,
                             std::string& message) {
    Message m;
    bool connected = false;
    for (const auto until = Clock::now() + kConnectLimit; !connected && Clock::now() < until;) {
        if (!waiting()) return false;
        ENetEvent event;
        if (enet_host_service(host_, &event, 50) <= 0) continue;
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
        const bool got = Next(50, m);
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
        probe.ProbeTime = NowUs();
        Queue(probe, true);
    }
    const auto deadline = Clock::now() + milliseconds(waitMs);
    Message m;
    for (;;) {
        const bool got = Next(Clock::now() < deadline ? MsUntil(deadline) : 0, m);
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
    return Event::None;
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
        if (enet_host_service(host_, &event, 20) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
    }
    disconnected_ = true;
}
