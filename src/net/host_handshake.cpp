/*
 * The host's side of the handshake, kept as a state machine that does no I/O: each call appends
 * Actions that the caller carries out in order. Joiners sit in fixed slots and are filled by
 * Connected and emptied by Left. Received checks a Hello against the host's Offer, then times
 * kProbes probe round trips and ends with a Play action carrying the Welcome and the best round
 * trip. Tick refuses and resets joiners that overstay the join limit. Once a joiner plays, done_
 * turns every call into a no-op.
 */
#include "net/host_handshake.h"

#include <algorithm>
#include <cmath>
#include <optional>

std::string RejectText(RejectReason reason) {
    switch (reason) {
    case RejectReason::Version:
        return "the two computers run different versions of Kravolt";
    case RejectReason::Catalogue:
        return "the two computers have different machine and weapon catalogues";
    case RejectReason::Delay:
        return "the two computers asked for different input delays (--delay)";
    case RejectReason::Busy:
        return "the host is already playing with another player";
    case RejectReason::NoWatchers:
        return "the host lets nobody watch its games";
    case RejectReason::WatchersFull:
        return "every watcher's place at the host is taken";
    }
    // Reached only for a value outside the enumerators listed.
    return "the handshake failed";
}

void HostHandshake::Connected(std::size_t slot, std::uint64_t since) {
    if (slot >= kSlots || done_) return;
    // A slot made free for a newer attempt may come back as a new joiner.
    joiners_[slot] = Joiner{};
    joiners_[slot].Present = true;
    joiners_[slot].Since = since;
}

void HostHandshake::Left(std::size_t slot, bool hungUp, Actions& out) {
    if (!Knows(slot) || done_) return;
    // Only a joiner that had said hello and then hung up is reported as refused; a silent one is
    // just forgotten.
    if (hungUp && joiners_[slot].Greeted)
        out.push_back({Action::Kind::Refuse, slot, {}, "it left during the handshake"});
    joiners_[slot] = Joiner{};
}

Message HostHandshake::Probe(Joiner& j, std::uint64_t now) {
    Message p;
    p.Kind = MessageKind::Probe;
    p.ProbeId = j.ProbeId = nextProbeId_++;
    p.ProbeTime = j.ProbeSent = now;
    return p;
}

bool HostHandshake::Received(std::size_t slot, const Message& m, std::uint64_t now, Actions& out) {
    if (!Knows(slot) || done_) return false;
    Joiner& j = joiners_[slot];
    if (m.Kind == MessageKind::Hello && !j.Greeted) {
        std::optional<RejectReason> reason;
        // Checks run in order, so a joiner differing in both version and catalogue is told
        // Version. A negative delay on either side means none was asked for, and skips the delay
        // check.
        if (m.ProgramHash != mine_.ProgramHash)
            reason = RejectReason::Version;
        else if (m.CatalogueHash != mine_.CatalogueHash)
            reason = RejectReason::Catalogue;
        else if (m.AskedDelay >= 0 && mine_.Delay >= 0 && m.AskedDelay != mine_.Delay)
            reason = RejectReason::Delay;
        if (reason) {
            Message reject;
            reject.Kind = MessageKind::Reject;
            reject.Reason = *reason;
            // The reject is queued before the hang-up so it can still reach the joiner.
            out.push_back({Action::Kind::Send, slot, reject, {}});
            out.push_back({Action::Kind::HangUp, slot, {}, {}});
            out.push_back({Action::Kind::Refuse, slot, {}, RejectText(*reason)});
            j = Joiner{};
            return true;
        }
        j.Greeted = true;
        j.Hello = m;
        out.push_back({Action::Kind::Send, slot, Probe(j, now), {}});
        return true;
    }
    // Watchers are served once the game plays; one that comes sooner is told the host is busy.
    if (m.Kind == MessageKind::WatchHello && !j.Greeted) {
        Message reject;
        reject.Kind = MessageKind::Reject;
        reject.Reason = RejectReason::Busy;
        out.push_back({Action::Kind::Send, slot, reject, {}});
        out.push_back({Action::Kind::HangUp, slot, {}, {}});
        out.push_back({Action::Kind::Refuse, slot, {}, "a watcher came before the game began"});
        j = Joiner{};
        return true;
    }
    // Only an echo of the latest probe counts; an older or repeated one is ignored. The now <
    // ProbeSent test keeps the unsigned subtraction below from wrapping.
    if (m.Kind != MessageKind::Echo || !j.Greeted || m.ProbeId != j.ProbeId || now < j.ProbeSent) return false;
    // The shortest of a few round trips: the link's own time, without the waits of a busy moment.
    j.Best = std::min(j.Best, now - j.ProbeSent);
    // Probes counts echoes received; another probe goes out until kProbes echoes have come back.
    if (++j.Probes < kProbes) {
        out.push_back({Action::Kind::Send, slot, Probe(j, now), {}});
        return true;
    }
    // The host's own delay, when set, wins over the joiner's request.
    const int asked = mine_.Delay >= 0 ? mine_.Delay : j.Hello.AskedDelay;
    // Unasked, the delay covers the way there in whole frames; rollback hides what is left.
    const int delay = asked >= 0 ? std::min(asked, kMaxDelay)
                                 : std::clamp(int(std::lround(double(j.Best) / 2000.0 / mine_.FrameMs)), 0, kMaxDelay);
    Message welcome;
    welcome.Kind = MessageKind::Welcome;
    welcome.Delay = std::uint8_t(delay);
    out.push_back({Action::Kind::Play, slot, welcome, {}, j.Best});
    done_ = true;
    return true;
}

void HostHandshake::Tick(std::uint64_t now, Actions& out) {
    if (done_) return;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        Joiner& j = joiners_[slot];
        // A joiner whose Since lies ahead of now is skipped rather than wrapping; one that is
        // present longer than kJoinLimitUs is let go.
        if (!j.Present || now < j.Since || now - j.Since <= kJoinLimitUs) continue;
        out.push_back({Action::Kind::Refuse,
                       slot,
                       {},
                       j.Greeted ? "it stopped answering during the handshake" : "it said no hello within 5 s"});
        // The Refuse goes before the Reset so the caller can still report the joiner before its
        // slot is cleared.
        out.push_back({Action::Kind::Reset, slot, {}, {}});
        j = Joiner{};
    }
}
