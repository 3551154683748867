/*
 * Serves spectators in numbered slots: a newcomer is checked against the program and catalogue
 * hashes, the open flag and capacity, then fed both seats' inputs as run-length packets. No call
 * touches a socket; each appends what the transport should do to an Actions list. Tick sends
 * packets while fewer than kUnacked are unacknowledged and Received trims those the watcher holds.
 * A watcher that sends too fast is reset, one whose window stays full past kBehindLimitUs is
 * disconnected.
 */
#include "net/watcher_feed.h"

#include <algorithm>
#include <optional>

WatcherFeed::WatcherFeed(const Settings& settings) : settings_(settings) {
    // Clamped once here, so every later check can trust Capacity and DelayFrames.
    settings_.Capacity = std::clamp(settings_.Capacity, 0, kMaxWatchersAtOnce);
    settings_.DelayFrames = std::clamp(settings_.DelayFrames, 0, kMaxWatchDelay);
}

void WatcherFeed::Connected(std::size_t slot) {
    if (slot >= kSlots) return;
    places_[slot] = Place{};
    places_[slot].State = Place::Newcomer;
}

int WatcherFeed::Watching() const {
    return int(
        std::count_if(places_.begin(), places_.end(), [](const Place& p) { return p.State == Place::Watching; }));
}

void WatcherFeed::Left(std::size_t slot, Actions& out) {
    if (!Knows(slot)) return;
    // Only a watcher that was watching earns news, and the count in it is taken after its place is
    // cleared.
    const bool watched = places_[slot].State == Place::Watching;
    places_[slot] = Place{};
    if (watched) out.push_back({Action::Kind::News, slot, {}, "left (" + std::to_string(Watching()) + " watching)"});
}

void WatcherFeed::Drop(std::size_t slot, Action::Kind how, const char* why, Actions& out) {
    places_[slot] = Place{};
    ++dropped_;
    // The news first: it names the watcher's address, which a reset may not keep.
    out.push_back({Action::Kind::News, slot, {}, std::string("was dropped: ") + why});
    out.push_back({how, slot, {}, {}});
}

bool WatcherFeed::Heard(std::size_t slot, std::uint64_t now, Actions& out) {
    if (!Knows(slot)) return false;
    Place& p = places_[slot];
    // A new one-second window opens on the first message, when the clock went back, or a full
    // second after the window opened; a window opened at 3,000,000 still counts a message at
    // 3,999,999.
    if (p.InSecond == 0 || now < p.Second || now - p.Second >= 1'000'000) p.Second = now, p.InSecond = 0;
    if (++p.InSecond <= kMessagesPerSecond) return true;
    Drop(slot, Action::Kind::Reset, "it sent too much", out);
    return false;
}

void WatcherFeed::Refuse(std::size_t slot, RejectReason reason, Actions& out) {
    Message reject;
    reject.Kind = MessageKind::Reject;
    reject.Reason = reason;
    // Cleared before the actions, so a refused watcher no longer counts toward Watching().
    places_[slot] = Place{};
    out.push_back({Action::Kind::Send, slot, reject, {}});
    out.push_back({Action::Kind::HangUp, slot, {}, {}});
    out.push_back({Action::Kind::News, slot, {}, "was refused: " + RejectText(reason)});
}

bool WatcherFeed::Received(std::size_t slot, const Message& m, Actions& out) {
    if (!Knows(slot)) return false;
    Place& p = places_[slot];
    if (p.State == Place::Newcomer) {
        if (m.Kind != MessageKind::WatchHello) return false;
        std::optional<RejectReason> reason;
        // Checked in this order: a peer with the wrong program hears Version even when the feed is
        // closed or full.
        if (m.ProgramHash != settings_.ProgramHash)
            reason = RejectReason::Version;
        else if (m.CatalogueHash != settings_.CatalogueHash)
            reason = RejectReason::Catalogue;
        else if (!settings_.Open)
            reason = RejectReason::NoWatchers;
        else if (Watching() >= settings_.Capacity)
            reason = RejectReason::WatchersFull;
        if (reason) {
            Refuse(slot, *reason, out);
            return true;
        }
        p.State = Place::Watching;
        Message welcome;
        welcome.Kind = MessageKind::WatchWelcome;
        welcome.WatchDelay = std::uint16_t(settings_.DelayFrames);
        out.push_back({Action::Kind::Send, slot, welcome, {}});
        out.push_back({Action::Kind::News, slot, {}, "came (" + std::to_string(Watching()) + " watching)"});
        return true;
    }
    // A watcher says only how far it holds the inputs, and is believed only up to what it was sent.
    if (m.Kind != MessageKind::WatchAck || m.Held < p.Held || m.Held > p.Sent) return false;
    p.Held = m.Held;
    int done = 0;
    while (done < p.Unacked && p.Ends[std::size_t(done)] <= p.Held) ++done;
    std::copy(p.Ends.begin() + done, p.Ends.begin() + p.Unacked, p.Ends.begin());
    p.Unacked -= done;
    // Behind clears only once the watcher holds every frame that was available when it fell
    // behind.
    if (p.Behind && p.Held >= p.BehindUntil) p.Behind = false;
    return true;
}

bool WatcherFeed::Next(Place& p, std::uint64_t now, std::int64_t available, std::int64_t playersFrame,
                       const ReadInputs& read, Message& m) const {
    m = Message{};
    m.Kind = MessageKind::WatchInputs;
    WatchPacket& w = m.Watched;
    w.First = p.Sent;
    // At most kFramesPerMessage frames past what was sent, and never past what is available.
    const std::int64_t until = std::min(available, p.Sent + kFramesPerMessage);
    std::int64_t f = p.Sent;
    for (SeatInput one, two; f < until && read(f, one, two); ++f) {
        if (w.RunCount > 0) {
            WatchRun& last = w.Runs[w.RunCount - 1];
            // Equal inputs in consecutive frames lengthen the last run, up to 65,535 frames, so
            // held keys cost one run.
            if (last.Seats[0] == one && last.Seats[1] == two && last.Frames < 0xFFFF) {
                ++last.Frames;
                continue;
            }
        }
        // A new input pair with every run used ends the packet before that frame.
        if (w.RunCount == WatchPacket::kMaxRuns) break;
        w.Runs[w.RunCount++] = {{one, two}, 1};
    }
    if (w.RunCount == 0) return false;
    const bool whole = w.RunCount == WatchPacket::kMaxRuns || f - p.Sent >= kFramesPerMessage;
    // A part-filled packet waits until kGatherUs has passed since the last send; a clock that went
    // back sends at once.
    if (!whole && now - p.LastSent < kGatherUs && now >= p.LastSent) return false;
    w.PlayersFrame = std::max(playersFrame, f);
    w.Watching = std::uint8_t(Watching());
    return true;
}

void WatcherFeed::Tick(std::uint64_t now, std::int64_t available, std::int64_t playersFrame, const ReadInputs& read,
                       Actions& out) {
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        Place& p = places_[slot];
        if (p.State != Place::Watching) continue;
        // Dropped once its window has stayed full for more than kBehindLimitUs; a clock that went
        // back never drops it.
        if (p.Behind && now >= p.BehindSince && now - p.BehindSince > kBehindLimitUs) {
            Drop(slot, Action::Kind::Disconnect, "over 60 s behind", out);
            continue;
        }
        Message m;
        // Up to kPerTick packets per watcher per tick, stopping when its window is full or it has
        // been sent every available frame.
        for (int sent = 0; sent < kPerTick && p.Unacked < kUnacked && p.Sent < available; ++sent) {
            if (!Next(p, now, available, playersFrame, read, m)) break;
            // Sent moves to the frame after the packet: First plus every run's frame count.
            p.Sent = m.Watched.First;
            for (int i = 0; i < m.Watched.RunCount; ++i) p.Sent += m.Watched.Runs[i].Frames;
            p.Ends[std::size_t(p.Unacked++)] = p.Sent;
            p.LastSent = now;
            out.push_back({Action::Kind::Send, slot, m, {}});
        }
        // Frames wait for the watcher itself: until it holds them, it is behind.
        if (!p.Behind && p.Unacked == kUnacked && p.Sent < available) {
            // BehindUntil keeps the frame count available at this moment, so frames made later do
            // not move the mark the watcher must reach.
            p.Behind = true;
            p.BehindSince = now;
            p.BehindUntil = available;
        }
    }
}

void WatcherFeed::Goodbye(std::int64_t lastFrame, Actions& out) {
    Message bye;
    bye.Kind = MessageKind::Goodbye;
    bye.LastFrame = lastFrame;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        // Newcomers get no Goodbye; each watching place is cleared before its messages are queued.
        if (places_[slot].State != Place::Watching) continue;
        places_[slot] = Place{};
        out.push_back({Action::Kind::Send, slot, bye, {}});
        out.push_back({Action::Kind::HangUp, slot, {}, {}});
    }
}

bool WatcherFeed::AllSent(std::int64_t frames) const {
    // Empty places and newcomers pass; every watching place must have been sent at least `frames`
    // frames.
    return std::all_of(places_.begin(), places_.end(),
                       [&](const Place& p) { return p.State != Place::Watching || p.Sent >= frames; });
}
