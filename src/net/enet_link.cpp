#include "net/enet_link.h"

#include <enet/enet.h>

#include <algorithm>
#include <limits>

namespace {

using std::chrono::milliseconds;

constexpr auto kConnectLimit = std::chrono::seconds(5);
constexpr auto kAnswerLimit = std::chrono::seconds(5);
// Echoes answered: the five probes of the handshake in a row, and two a second after.
constexpr int kEchoesPerSecond = 8;
// How long ENet waits for a watcher's acknowledgements before it lets the
// watcher go: longer than its few seconds for the opponent, so that a watcher
// whose computer stalls takes what waited for it once back. One that stays
// away is let go by the feed anyway once it is a minute behind.
constexpr enet_uint32 kWatcherTimeoutMinMs = 20'000;
constexpr enet_uint32 kWatcherTimeoutMaxMs = 60'000;

}  // namespace

EnetLink::EnetLink(bool hosting, std::unique_ptr<EnetHost> host)
    : host_(std::move(host)), echoes_(kEchoesPerSecond, LinkClock::now()) {
    if (hosting) admission_ = std::make_unique<Admission>(*host_, discards_);
    host_->SetScreen([this] { return ScreenDatagram(); });
}

EnetLink::~EnetLink() = default;

std::unique_ptr<EnetLink> EnetLink::Listen(int port, const LinkSimulation& sim, std::string& error) {
    std::unique_ptr<EnetHost> host = EnetHost::Listen(port, HostHandshake::kSlots, sim, error);
    if (!host) return nullptr;
    return std::unique_ptr<EnetLink>(new EnetLink(true, std::move(host)));
}

std::unique_ptr<EnetLink> EnetLink::Connect(const std::string& name, int port, const LinkSimulation& sim,
                                            std::string& error) {
    ENetPeer* peer = nullptr;
    std::unique_ptr<EnetHost> host = EnetHost::Connect(name, port, sim, peer, error);
    if (!host) return nullptr;
    std::unique_ptr<EnetLink> link(new EnetLink(false, std::move(host)));
    link->peer_ = peer;
    return link;
}

std::unique_ptr<EnetLink> EnetLink::Open(const LinkSimulation& sim, std::string& error) {
    std::unique_ptr<EnetHost> host = EnetHost::Listen(0, 1, sim, error);
    if (!host) return nullptr;
    return std::unique_ptr<EnetLink>(new EnetLink(false, std::move(host)));
}

bool EnetLink::ConnectTo(std::uint32_t ip, std::uint16_t port, std::uint32_t data) {
    peer_ = host_->ConnectTo(ip, port, data);
    return peer_ != nullptr;
}

void EnetLink::Pump(int waitMs) {
    ENetEvent event;
    const auto until = LinkClock::now() + milliseconds(waitMs);
    // A bounded number of services: each one reads what has come and returns at the first event.
    for (int i = 0; i < kMessagesPerStep && host_->Service(event, std::max(0, MsUntil(until) - 1)) > 0; ++i) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_CONNECT) enet_peer_reset(event.peer);
    }
}

int EnetLink::Port() const { return host_->Port(); }

std::uint64_t EnetLink::MicrosSinceStart(LinkClock::time_point when) const {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(when - start_).count());
}

std::uint64_t EnetLink::MicrosSinceStartNow() const { return MicrosSinceStart(LinkClock::now()); }

void EnetLink::Queue(const Message& m, bool reliable, ENetPeer* to) { host_->Queue(m, reliable, to ? to : peer_); }

void EnetLink::SendDue(bool all) { host_->SendDue(all, disconnected_ ? peer_ : nullptr); }

bool EnetLink::ScreenDatagram() {
    if (admission_) return admission_->ScreenDatagram(peer_);
    // A joiner hears only its host.
    if (host_->ReceivedFrom(peer_)) return false;
    ++discards_.Unsound;
    return true;
}

int EnetLink::ServiceHost(ENetEvent& event, int waitMs) {
    if (budget_ <= 0) {
        DropWaiting();
        return 0;
    }
    const int got = host_->Service(event, waitMs);
    if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) --budget_;
    return got;
}

// The step's budget is spent: what ENet has already read waits no longer.
void EnetLink::DropWaiting() {
    ENetEvent event;
    while (enet_host_check_events(host_->Raw(), &event) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
            ++discards_.OverLimits;
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer_) {
            disconnected_ = true;
        }
    }
}

bool EnetLink::DecodeFromPeer(const std::uint8_t* data, std::size_t size, Message& m, ENetPeer* from) {
    if (!DecodeMessage(data, size, m)) {
        ++discards_.Unsound;
        return false;
    }
    if (m.Kind == MessageKind::Probe) {
        if (!echoes_.Allow(LinkClock::now())) {
            ++discards_.OverLimits;
            return false;
        }
        Message echo = m;
        echo.Kind = MessageKind::Echo;
        Queue(echo, true, from);
        return false;
    }
    if (m.Kind == MessageKind::Echo && !roundTrips_.Echo(m, MicrosSinceStartNow())) {
        ++discards_.Unsound;
        return false;
    }
    return true;
}

bool EnetLink::NextMessage(int waitMs, Message& m) {
    const auto deadline = LinkClock::now() + milliseconds(waitMs);
    for (;;) {
        SendDue(false);
        int timeout = MsUntil(deadline);
        if (LinkClock::now() >= deadline) timeout = 0;
        ENetEvent event;
        const int got = ServiceHost(event, host_->WaitMs(timeout));
        if (got < 0) return false;
        if (got == 0) {
            if (budget_ <= 0 || LinkClock::now() >= deadline) return false;
            continue;
        }
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (event.peer == peer_) break;
            if (feed_) {
                // Anyone may be a watcher until it says otherwise.
                admission_->NoteNewConnection(event.peer);
                feed_->Connected(admission_->SlotOf(event.peer));
            } else if (admission_) {
                admission_->TurnAway(event.peer);
            } else {
                enet_peer_reset(event.peer);
            }
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (event.peer == peer_) {
                disconnected_ = true;
                return false;
            }
            if (feed_) {
                host_->Forget(event.peer);
                feed_->Left(admission_->SlotOf(event.peer), watchActions_);
                CarryOutWatch();
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            const bool ours = event.peer == peer_;
            if (!ours && feed_)
                HearWatcher(event.peer, event.packet->data, event.packet->dataLength);
            else if (!ours)
                ++discards_.Unsound;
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

EnetLink::Handshaking EnetLink::StepHandshake(const Offer& mine, int& delay, std::string& message,
                                              const std::function<void(const std::string&)>& refused) {
    message.clear();
    mine_ = mine;
    if (!admission_) return JoinStep(mine, delay, message);
    if (!handshake_) admission_->SetRefused(refused);
    if (refused) return HostStep(mine, delay, refused);
    return HostStep(mine, delay, [](const std::string&) {});
}

bool EnetLink::Handshake(const Offer& mine, const std::function<bool()>& waiting, int& delay, std::string& message,
                         const std::function<void(const std::string&)>& refused) {
    message.clear();
    while (waiting()) {
        const Handshaking now = StepHandshake(mine, delay, message, refused);
        if (now != Handshaking::Going) return now == Handshaking::Playing;
    }
    return false;
}

ENetPeer* EnetLink::CarryOut(HostHandshake::Actions& actions, int& delay,
                             const std::function<void(const std::string&)>& refused) {
    ENetPeer* chosen = nullptr;
    for (const HostHandshake::Action& a : actions) {
        ENetPeer* peer = host_->Raw()->peers + a.Slot;
        switch (a.What) {
        case HostHandshake::Action::Kind::Send:
            if (a.Sent.Kind == MessageKind::Probe) roundTrips_.ProbeSent(a.Sent.ProbeId);
            Queue(a.Sent, true, peer);
            break;
        case HostHandshake::Action::Kind::Refuse:
            refused(PeerAddressText(peer) + ": " + a.Why);
            break;
        case HostHandshake::Action::Kind::HangUp:
            // The joiner hangs up once it has read why; its slot is freed in time either way.
            SendDue(true);
            enet_peer_disconnect_later(peer, 0);
            host_->Forget(peer);
            break;
        case HostHandshake::Action::Kind::Reset:
            host_->Forget(peer);
            enet_peer_reset(peer);
            break;
        case HostHandshake::Action::Kind::Play:
            chosen = peer;
            peer_ = peer;
            peerConnectData_ = peer->eventData;
            roundTrips_.Start(a.RoundTripUs);
            delay = a.Sent.Delay;
            host_->KeepOnly(peer_);
            Queue(a.Sent, true);
            break;
        }
    }
    actions.clear();
    return chosen;
}

ENetPeer* EnetLink::HearJoiners(HostHandshake& handshake, HostHandshake::Actions& actions, int& delay,
                                const std::function<void(const std::string&)>& refused) {
    ENetPeer* chosen = nullptr;
    budget_ = kMessagesPerStep;
    ENetEvent event;
    for (const auto until = LinkClock::now() + milliseconds(50); !chosen && LinkClock::now() < until;) {
        SendDue(false);
        const int got = ServiceHost(event, host_->WaitMs(MsUntil(until)));
        if (got < 0 || (got == 0 && budget_ <= 0)) break;
        if (got == 0) continue;
        const std::size_t slot = admission_->SlotOf(event.peer);
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            admission_->NoteNewConnection(event.peer);
            admission_->KeepSlot(slot);  // the record of a joiner let go gives way to this one's
            handshake.Connected(slot, MicrosSinceStart(admission_->Since(event.peer)));
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            handshake.Left(slot, true, actions);
            host_->Forget(event.peer);
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            // Only a joiner the handshake knows is heard, and its probes echoed.
            Message m;
            const bool known = handshake.Knows(slot);
            const bool sound = known && DecodeFromPeer(event.packet->data, event.packet->dataLength, m, event.peer);
            enet_packet_destroy(event.packet);
            if (!known || (sound && !handshake.Received(slot, m, MicrosSinceStartNow(), actions))) ++discards_.Unsound;
        }
        chosen = CarryOut(actions, delay, refused);
    }
    return chosen;
}

EnetLink::Handshaking EnetLink::HostStep(const Offer& mine, int& delay,
                                         const std::function<void(const std::string&)>& refused) {
    if (!handshake_) {
        admission_->ForgetLetGo();
        handshake_ = std::make_unique<HostHandshake>(mine);
    }
    ENetHost* host = host_->Raw();
    // A step hears joiners for a moment; the window is served between steps, in quiet moments, so no message waits on
    // it.
    if (HearJoiners(*handshake_, actions_, delay, refused)) {
        for (ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p)
            if (p != peer_ && p->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_reset(p);
        SendDue(false);
        handshake_.reset();
        return Handshaking::Playing;
    }
    // Joiners that have not finished in time are let go; strangers' unfinished connections too.
    for (ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p) {
        const std::size_t slot = admission_->SlotOf(p);
        if (admission_->TakeLetGo(slot) || p->state == ENET_PEER_STATE_DISCONNECTED)
            handshake_->Left(slot, false, actions_);
    }
    handshake_->Tick(MicrosSinceStartNow(), actions_);
    CarryOut(actions_, delay, refused);
    admission_->Sweep(peer_);
    return Handshaking::Going;
}

EnetLink::Handshaking EnetLink::JoinStep(const Offer& mine, int& delay, std::string& message) {
    budget_ = kMessagesPerStep;
    if (!helloSent_) {
        if (joinUntil_ == LinkClock::time_point{}) joinUntil_ = LinkClock::now() + kConnectLimit;
        if (LinkClock::now() >= joinUntil_) {
            message = "no game answered in 5 s (is the host running kravolt --host, and its UDP port open?)";
            return Handshaking::Failed;
        }
        ENetEvent event;
        if (ServiceHost(event, 50) <= 0) return Handshaking::Going;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type != ENET_EVENT_TYPE_CONNECT) return Handshaking::Going;
        Message hello;
        hello.Kind = mine.Watching ? MessageKind::WatchHello : MessageKind::Hello;
        hello.ProgramHash = mine.ProgramHash;
        hello.CatalogueHash = mine.CatalogueHash;
        hello.AskedDelay = std::int8_t(mine.Delay);
        Queue(hello, true);
        SendDue(false);
        helloSent_ = true;
        // The host answers within its probes' time; a host that says nothing sound for long is not one.
        joinUntil_ = LinkClock::now() + 2 * kAnswerLimit;
        return Handshaking::Going;
    }
    Message m;
    const bool got = LinkClock::now() < joinUntil_ && NextMessage(50, m);
    if (disconnected_ || (!got && LinkClock::now() >= joinUntil_)) {
        message = "the host stopped answering";
        return Handshaking::Failed;
    }
    if (!got) return Handshaking::Going;
    joinUntil_ = LinkClock::now() + 2 * kAnswerLimit;
    if (m.Kind == (mine.Watching ? MessageKind::WatchWelcome : MessageKind::Welcome)) {
        delay = mine.Watching ? m.WatchDelay : m.Delay;
        return Handshaking::Playing;
    }
    if (m.Kind == MessageKind::Reject) {
        enet_peer_disconnect(peer_, 0);
        host_->Flush();
        // A host still in its handshake serves no watcher yet.
        message = mine.Watching && m.Reason == RejectReason::Busy ? "the host's game has not begun yet"
                                                                  : RejectText(m.Reason);
        return Handshaking::Failed;
    }
    ++discards_.Unsound;
    return Handshaking::Going;
}

void EnetLink::Send(const InputPacket& packet) {
    Message m;
    m.Kind = MessageKind::Inputs;
    m.Inputs = packet;
    m.Watching = std::uint8_t(Watching());
    Queue(m, false);
    SendDue(false);
}

void EnetLink::SendFinal(const InputPacket& packet) {
    Message m;
    m.Kind = MessageKind::Inputs;
    m.Inputs = packet;
    m.Watching = std::uint8_t(Watching());
    Queue(m, true);
}

EnetLink::Event EnetLink::Service(int waitMs, const std::function<void(const InputPacket&)>& receive) {
    if (roundTrips_.ProbeDue(MicrosSinceStartNow())) Queue(roundTrips_.Probe(MicrosSinceStartNow()), true);
    // Joiners turned away that do not go, and connections never completed, give their slots back.
    if (admission_) admission_->Sweep(peer_);
    // Newcomers that said nothing in time were let go.
    if (feed_)
        for (std::size_t slot = 0; slot < WatcherFeed::kSlots; ++slot)
            if (admission_->TakeLetGo(slot)) feed_->Left(slot, watchActions_);
    if (feed_) CarryOutWatch();
    const auto deadline = LinkClock::now() + milliseconds(waitMs);
    budget_ = kMessagesPerStep;
    Message m;
    for (;;) {
        const bool got = NextMessage(LinkClock::now() < deadline ? MsUntil(deadline) : 0, m);
        // The goodbye comes after the last inputs and before the hang-up: once it is read, the rest can wait.
        if (leaving_) return outOfStepFrame_ ? Event::OutOfStep : Event::Left;
        if (disconnected_) return Event::Lost;
        if (!got) break;
        if (m.Kind == MessageKind::Inputs)
            watching_ = m.Watching, receive(m.Inputs);
        else if (m.Kind == MessageKind::Goodbye)
            leaving_ = true, peerLastFrame_ = m.LastFrame, outOfStepFrame_ = m.OutOfStepFrame;
        else if (m.Kind != MessageKind::Echo)
            ++discards_.Unsound;  // a handshake message has no place in the game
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
    for (const auto until = LinkClock::now() + milliseconds(300); LinkClock::now() < until;) {
        budget_ = kMessagesPerStep;
        if (ServiceHost(event, 20) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
    }
    disconnected_ = true;
}

// Watchers.

void EnetLink::ServeWatchers(const WatcherSettings& settings, std::function<void(const std::string&)> news) {
    if (!admission_) return;
    // Nothing goes to watchers that the session may still take back: the two
    // sides' inputs can reach past the end they agree on by as many frames as
    // they keep states for.
    watchDelay_ = std::clamp(settings.DelayFrames, kStateRing + 1, kMaxWatchDelay);
    feed_ = std::make_unique<WatcherFeed>(
        WatcherFeed::Settings{mine_.ProgramHash, mine_.CatalogueHash, settings.Open, settings.Capacity, watchDelay_});
    news_ = std::move(news);
    // A frame sends the session's peer a message or two, and each watcher a few.
    watchActions_.reserve(4 * WatcherFeed::kSlots);
    host_->Reserve(64 + kMaxWatchers * WatcherFeed::kPerTick);
}

int EnetLink::Watching() const {
    if (!admission_) return watching_;
    return feed_ ? feed_->Watching() : 0;
}

void EnetLink::HearWatcher(ENetPeer* peer, const std::uint8_t* data, std::size_t size) {
    const std::size_t slot = admission_->SlotOf(peer);
    if (!feed_->Knows(slot)) {
        ++discards_.Unsound;
        return;
    }
    if (!feed_->Heard(slot, MicrosSinceStartNow(), watchActions_)) {
        ++discards_.OverLimits;
        CarryOutWatch();
        return;
    }
    // A watcher's probes are not answered: the echoes are the session's.
    Message m;
    if (!DecodeMessage(data, size, m)) {
        ++discards_.Unsound;
    } else if (m.Kind == MessageKind::Hello && !feed_->IsWatcher(slot)) {
        // A player who comes while the session runs is told so, as before watchers.
        feed_->Left(slot, watchActions_);
        admission_->TurnAway(peer);
    } else if (!feed_->Received(slot, m, watchActions_)) {
        ++discards_.Unsound;
    }
    CarryOutWatch();
}

void EnetLink::CarryOutWatch() {
    for (const WatcherFeed::Action& a : watchActions_) {
        ENetPeer* peer = host_->Raw()->peers + a.Slot;
        switch (a.What) {
        case WatcherFeed::Action::Kind::Send:
            Queue(a.Sent, true, peer);
            break;
        case WatcherFeed::Action::Kind::HangUp:
            SendDue(true);
            enet_peer_disconnect_later(peer, 0);
            host_->Forget(peer);
            break;
        case WatcherFeed::Action::Kind::Disconnect:
            host_->Forget(peer);
            enet_peer_disconnect(peer, 0);
            break;
        case WatcherFeed::Action::Kind::Reset:
            host_->Forget(peer);
            enet_peer_reset(peer);
            break;
        case WatcherFeed::Action::Kind::News:
            if (news_) news_("a watcher at " + PeerAddressText(peer) + " " + a.Why);
            break;
        }
    }
    watchActions_.clear();
    for (std::size_t slot = 0; slot < WatcherFeed::kSlots; ++slot) {
        const bool watcher = feed_->IsWatcher(slot);
        admission_->Keep(slot, watcher);
        if (watcher) enet_peer_timeout(host_->Raw()->peers + slot, 0, kWatcherTimeoutMinMs, kWatcherTimeoutMaxMs);
    }
}

namespace {

// Frames of the session the watchers may have: the confirmed ones, the delay behind.
std::int64_t AvailableToWatchers(const RollbackSession& session, int delay) {
    return std::max<std::int64_t>(0, std::min(session.ConfirmedFrame() + 1, session.End()) - delay);
}

}  // namespace

void EnetLink::FeedWatchers(const RollbackSession& session) {
    if (!feed_) return;
    feed_->Tick(
        MicrosSinceStartNow(), AvailableToWatchers(session, watchDelay_), session.Frame(),
        [&session](std::int64_t f, SeatInput& one, SeatInput& two) { return session.InputsOf(f, one, two); },
        watchActions_);
    CarryOutWatch();
    SendDue(false);
}

void EnetLink::EndWatchers(const RollbackSession& session) {
    if (!feed_) return;
    const std::int64_t end =
        session.End() == std::numeric_limits<std::int64_t>::max() ? AvailableToWatchers(session, 0) : session.End();
    const auto read = [&session](std::int64_t f, SeatInput& one, SeatInput& two) {
        return session.InputsOf(f, one, two);
    };
    // The tail goes as fast as each watcher takes it, for two seconds at most: one far behind ends on what it has.
    for (const auto until = LinkClock::now() + std::chrono::seconds(2);
         !feed_->AllSent(end) && LinkClock::now() < until;) {
        feed_->Tick(MicrosSinceStartNow(), end, std::max(end, session.Frame()), read, watchActions_);
        CarryOutWatch();
        Service(10, [](const InputPacket&) {});
    }
    feed_->Goodbye(end, watchActions_);
    CarryOutWatch();
    SendDue(true);
    // A moment for the goodbyes to be acknowledged before the host goes.
    ENetHost* host = host_->Raw();
    const auto watched = [&] {
        for (ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p)
            if (p != peer_ && p->state != ENET_PEER_STATE_DISCONNECTED && p->state != ENET_PEER_STATE_ZOMBIE)
                return true;
        return false;
    };
    for (const auto until = LinkClock::now() + milliseconds(500); watched() && LinkClock::now() < until;)
        Service(10, [](const InputPacket&) {});
}

EnetLink::Event EnetLink::Watch(int waitMs, const std::function<void(const WatchPacket&)>& receive) {
    if (leaving_) return Event::Left;
    const auto deadline = LinkClock::now() + milliseconds(waitMs);
    budget_ = kMessagesPerStep;
    Message m;
    bool sayNow = false;
    for (;;) {
        const bool got = NextMessage(LinkClock::now() < deadline ? MsUntil(deadline) : 0, m);
        if (disconnected_) return Event::Lost;
        if (!got) break;
        if (m.Kind == MessageKind::WatchInputs) {
            // Stretches come in order on the reliable channel: one that does not follow on is not the host's.
            if (m.Watched.First != held_) {
                ++discards_.Unsound;
                continue;
            }
            receive(m.Watched);
            for (int i = 0; i < m.Watched.RunCount; ++i) held_ += m.Watched.Runs[i].Frames;
            // A part message is all the host had: it hears at once that it may send on.
            sayNow |= m.Watched.RunCount < WatchPacket::kMaxRuns;
        } else if (m.Kind == MessageKind::Goodbye) {
            leaving_ = true;
            peerLastFrame_ = m.LastFrame;
            break;
        } else if (m.Kind != MessageKind::Echo) {
            ++discards_.Unsound;
        }
    }
    const auto now = LinkClock::now();
    if (held_ > heldSaid_ && (sayNow || now - heldSaidAt_ >= milliseconds(100))) {
        Message ack;
        ack.Kind = MessageKind::WatchAck;
        ack.Held = held_;
        Queue(ack, true);
        SendDue(false);
        heldSaid_ = held_;
        heldSaidAt_ = now;
    }
    return leaving_ ? Event::Left : Event::None;
}
