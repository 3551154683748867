#include "net/admission.h"

#include <enet/enet.h>

#include <algorithm>
#include <utility>

namespace {

// An ENet connection completes in one round trip; 2 s leaves room for a lost
// datagram or two, and frees a slot taken by a forged connection request soon.
constexpr auto kHalfOpenLimit = std::chrono::seconds(2);
constexpr auto kJoinLimit = std::chrono::microseconds(HostHandshake::kJoinLimitUs);
// Joiners told that the session runs: enough for a few people who try at once.
constexpr int kRefusalsPerSecond = 2;

}  // namespace

bool PerSecondLimit::Allow(LinkClock::time_point now) {
    if (now - second_ >= std::chrono::seconds(1)) second_ = now, count_ = 0;
    if (count_ >= perSecond_) return false;
    ++count_;
    return true;
}

bool IsConnectionRequest(const std::uint8_t* data, std::size_t size) {
    return size >= sizeof(enet_uint16) &&
           (enet_uint16(data[0] << 8 | data[1]) &
            ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK)) == ENET_PROTOCOL_MAXIMUM_PEER_ID;
}

int SlotToFree(std::span<const SlotHolder> slots) {
    int chosen = -1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const SlotHolder& s = slots[i];
        switch (s.Holder) {
        case SlotHolder::Who::Nobody:
        case SlotHolder::Who::Sender:
            return -1;
        case SlotHolder::Who::Session:
            break;
        case SlotHolder::Who::Other:
            if (chosen < 0 || std::pair(s.Completed, s.Since) < std::pair(slots[chosen].Completed, slots[chosen].Since))
                chosen = int(i);
            break;
        }
    }
    return chosen;
}

bool HeldTooLong(bool connected, LinkClock::duration held) {
    return held > (connected ? LinkClock::duration(kJoinLimit) : LinkClock::duration(kHalfOpenLimit));
}

Admission::Admission(EnetHost& host, Discards& discards)
    : host_(host), discards_(discards), refusals_(kRefusalsPerSecond, LinkClock::now()) {}

std::size_t Admission::SlotOf(const ENetPeer* peer) const { return std::size_t(peer - host_.Raw()->peers); }

bool Admission::ScreenDatagram(const ENetPeer* session) {
    if (session && host_.ReceivedFrom(session)) return false;
    const ENetHost* host = host_.Raw();
    if (IsConnectionRequest(host->receivedData, host->receivedDataLength)) return ScreenRequest(session);
    // In a session the host hears its peer, and joiners only for as long as it takes to tell them no.
    if (!session) return false;
    for (const ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p)
        if (p != session && p->state != ENET_PEER_STATE_DISCONNECTED && host_.ReceivedFrom(p)) return false;
    ++discards_.Unsound;
    return true;
}

// A connection request is always read; when every slot is taken by an attempt
// not yet finished, one of them makes room for it first.
bool Admission::ScreenRequest(const ENetPeer* session) {
    ENetHost* host = host_.Raw();
    std::array<SlotHolder, HostHandshake::kSlots> holders;
    const std::size_t count = std::min(holders.size(), host->peerCount);
    for (std::size_t i = 0; i < count; ++i) {
        const ENetPeer* p = host->peers + i;
        SlotHolder& h = holders[i];
        h.Holder = p == session || kept_[i]                   ? SlotHolder::Who::Session
                   : p->state == ENET_PEER_STATE_DISCONNECTED ? SlotHolder::Who::Nobody
                   : host_.ReceivedFrom(p)                    ? SlotHolder::Who::Sender
                                                              : SlotHolder::Who::Other;
        h.Completed = p->state == ENET_PEER_STATE_CONNECTION_SUCCEEDED || p->state == ENET_PEER_STATE_CONNECTED;
        h.Since = Since(p);
    }
    const int slot = SlotToFree(std::span(holders).first(count));
    if (slot >= 0) LetGo(host->peers + slot);
    return false;
}

void Admission::LetGo(ENetPeer* peer) {
    host_.Forget(peer);
    enet_peer_reset(peer);
    letGo_[SlotOf(peer)] = true;
    ++discards_.OverLimits;
}

void Admission::TurnAway(ENetPeer* peer) {
    NoteNewConnection(peer);
    if (!refusals_.Allow(LinkClock::now())) {
        enet_peer_reset(peer);
        ++discards_.OverLimits;
        return;
    }
    Message reject;
    reject.Kind = MessageKind::Reject;
    reject.Reason = RejectReason::Busy;
    host_.SendNow(reject, peer);
    enet_peer_disconnect_later(peer, 0);
    if (refused_) refused_(PeerAddressText(peer) + ": a session is already running");
}

void Admission::Sweep(const ENetPeer* session) {
    const auto now = LinkClock::now();
    ENetHost* host = host_.Raw();
    for (ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p) {
        if (p->state == ENET_PEER_STATE_DISCONNECTED || p == session || kept_[SlotOf(p)]) continue;
        NoteNewConnection(p);
        // The handshake itself lets go of the joiners it knows.
        if (HeldTooLong(p->state >= ENET_PEER_STATE_CONNECTED, now - slots_[SlotOf(p)].since)) LetGo(p);
    }
}

void Admission::NoteNewConnection(const ENetPeer* peer) {
    Slot& slot = slots_[SlotOf(peer)];
    if (slot.connectId != peer->connectID) slot = {peer->connectID, LinkClock::now()};
}

LinkClock::time_point Admission::Since(const ENetPeer* peer) const {
    const Slot& slot = slots_[SlotOf(peer)];
    return slot.connectId == peer->connectID ? slot.since : LinkClock::now();
}

bool Admission::TakeLetGo(std::size_t slot) { return std::exchange(letGo_[slot], false); }
