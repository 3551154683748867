#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "net/enet_host.h"
#include "net/host_handshake.h"

// At most `perSecond` events a second; a second starts with the first event
// after the last one ended.
class PerSecondLimit {
public:
    PerSecondLimit(int perSecond, LinkClock::time_point start) : perSecond_(perSecond), second_(start) {}
    // True when the event at `now` is within the limit, and counts it.
    bool Allow(LinkClock::time_point now);

private:
    int perSecond_;
    LinkClock::time_point second_;
    int count_ = 0;
};

// Whether a datagram is an ENet connection request: its header names the peer
// number no connection has.
bool IsConnectionRequest(const std::uint8_t* data, std::size_t size);

// What a connection request that finds every slot of the host taken weighs of
// one slot.
struct SlotHolder {
    enum class Who {
        Nobody,   // the slot is free
        Session,  // the session's peer or a watcher, never let go
        Sender,   // the request's own sender: ENet sends a request again when the answer is slow
        Other,
    };
    Who Holder = Who::Nobody;
    bool Completed = false;  // ENet completed its connection, and it is not on its way out
    LinkClock::time_point Since;
};
// The slot whose holder is let go to make room for a connection request, or -1
// when none need go: a slot is free, or the request is one its sender holds a
// slot with already. A request nobody completed, or a connection on its way
// out, goes before a joiner whose connection completed, the oldest first:
// requests from forged addresses, which can never complete, then cannot push
// out a joiner who is slow to finish the handshake on a busy machine.
int SlotToFree(std::span<const SlotHolder> slots);

// Whether a joiner's connection has held its slot too long: one ENet has not
// completed (`connected` false), or one that lingers past any handshake's time
// (a refused joiner that never acknowledged its hang-up).
bool HeldTooLong(bool connected, LinkClock::duration held);

// Datagrams and messages thrown away.
struct Discards {
    long Unsound = 0;     // not sound, or not from the other side
    long OverLimits = 0;  // beyond what a step, a second or the host's slots take
};

// The host's door: its slots for joiners, which attempt makes room when all
// are taken, which datagrams ENet may read, and joiners turned away while a
// session runs. Several slots, so that strangers who connect and say nothing
// cannot keep out an honest joiner; once the session runs, only its peer is
// heard.
class Admission {
public:
    Admission(EnetHost& host, Discards& discards);

    // Joiners turned away are told of here; the handshake forgets the let go.
    void SetRefused(std::function<void(const std::string&)> refused) { refused_ = std::move(refused); }
    void ForgetLetGo() { letGo_ = {}; }

    // True to throw the datagram the host is about to read away; `session` is
    // the session's peer, once one plays.
    bool ScreenDatagram(const _ENetPeer* session);
    // A joiner while the session runs: it is told why, and let go. A few a
    // second are told; a peer that connects in a loop gets no more than that of
    // the host's time.
    void TurnAway(_ENetPeer* peer);
    // Lets go of the connections that hold their slots too long.
    void Sweep(const _ENetPeer* session);

    std::size_t SlotOf(const _ENetPeer* peer) const;
    // Starts the slot's record of a connection not seen before.
    void NoteNewConnection(const _ENetPeer* peer);
    // When the connection in the slot was first seen (now, if it was not).
    LinkClock::time_point Since(const _ENetPeer* peer) const;
    // Whether the link let go of the slot's connection since last asked: a new
    // connection may take the slot before the handshake hears of it, and the
    // handshake must still forget the one let go.
    bool TakeLetGo(std::size_t slot);
    void KeepSlot(std::size_t slot) { letGo_[slot] = false; }
    // A slot whose connection stays as long as the session's peer does: a watcher's.
    void Keep(std::size_t slot, bool kept) { kept_[slot] = kept; }

private:
    // A host's record of each ENet slot: which connection holds it and since when.
    struct Slot {
        std::uint32_t connectId = 0;
        LinkClock::time_point since;
    };
    bool ScreenRequest(const _ENetPeer* session);
    void LetGo(_ENetPeer* peer);

    EnetHost& host_;
    Discards& discards_;
    std::array<Slot, HostHandshake::kSlots> slots_{};
    std::array<bool, HostHandshake::kSlots> letGo_{};
    std::array<bool, HostHandshake::kSlots> kept_{};
    PerSecondLimit refusals_;
    std::function<void(const std::string&)> refused_;
};
