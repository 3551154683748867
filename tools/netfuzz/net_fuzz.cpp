// What a stranger on the internet can make the host read, driven by libFuzzer:
// the message decoder, the host's handshake with several joiners at once, and
// the session's receive path between an honest pair with a liar on the wire,
// and the host's watchers. The first byte picks which; the rest is a script of
// events for it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "fuzz_script.h"
#include "net/host_handshake.h"
#include "net/packet_format.h"
#include "net/rollback_session.h"
#include "net/watcher_feed.h"
#include "platform/system.h"

namespace {

// A sound message reads back byte for byte; anything else is refused, never half-read.
void FuzzDecoder(const std::uint8_t* data, std::size_t size) {
    Message m;
    if (!DecodeMessage(data, size, m)) return;
    MessageBytes out;
    const std::size_t written = EncodeMessage(m, out);
    CHECK(written == size);
    CHECK(std::memcmp(out.data(), data, size) == 0);
}

constexpr std::uint64_t kProgram = 0x1111, kCatalogue = 0x2222;

// Any order of connections, hang-ups, messages and ticks from up to ten slots
// (two past the host's eight). The handshake's answers are checked against
// what each joiner was told and said.
void FuzzHandshake(FuzzScript& s) {
    Offer mine;
    mine.ProgramHash = kProgram;
    mine.CatalogueHash = kCatalogue;
    mine.Delay = int(s.Byte() % (kMaxDelay + 2)) - 1;
    HostHandshake handshake(mine);
    struct Seen {
        bool connected = false;
        std::uint64_t since = 0;
        int probes = 0;  // probes sent since it connected
        Message lastProbe;
        int askedDelay = -1;
        bool soundHello = false;
    };
    Seen seen[HostHandshake::kSlots + 2];
    std::uint64_t now = 1'000'000;
    bool played = false;
    // A joiner's first hello decides: probes when the two can play, a reject when not.
    bool helloSound = false;
    const auto hello = [&](std::size_t slot, const Message& m, HostHandshake::Actions& out) {
        helloSound = m.ProgramHash == kProgram && m.CatalogueHash == kCatalogue &&
                     !(m.AskedDelay >= 0 && mine.Delay >= 0 && m.AskedDelay != mine.Delay);
        const bool taken = handshake.Received(slot, m, now, out);
        if (taken && slot < HostHandshake::kSlots && helloSound) {
            seen[slot].askedDelay = m.AskedDelay;
            seen[slot].soundHello = true;
        }
        return taken;
    };
    for (int step = 0; s.More() && step < 4096; ++step) {
        const std::uint8_t op = s.Byte();
        const std::size_t slot = s.Byte() % (HostHandshake::kSlots + 2);
        HostHandshake::Actions out;
        bool taken = false;
        switch (op % 6) {
        case 0: {
            const std::uint64_t since = now - std::min<std::uint64_t>(now, s.Byte() * 20'000ull);
            handshake.Connected(slot, since);
            if (slot < HostHandshake::kSlots && !played) seen[slot] = {true, since};
            break;
        }
        case 1:
            handshake.Left(slot, s.Byte() & 1, out);
            break;
        case 2: {  // a hello, sound or not
            Message m;
            m.Kind = MessageKind::Hello;
            const std::uint8_t b = s.Byte();
            m.ProgramHash = b & 1 ? kProgram : 7;
            m.CatalogueHash = b & 2 ? kCatalogue : 7;
            m.AskedDelay = std::int8_t(int((b >> 2) % (kMaxDelay + 2)) - 1);
            taken = hello(slot, m, out);
            break;
        }
        case 3: {  // the echo of the last probe, or of another
            Message m = slot < HostHandshake::kSlots ? seen[slot].lastProbe : Message{};
            m.Kind = MessageKind::Echo;
            if (s.Byte() & 1) m.ProbeId = s.Value<std::uint32_t>();
            taken = handshake.Received(slot, m, now, out);
            break;
        }
        case 4: {  // whatever a datagram decodes to
            Message m;
            const std::vector<std::uint8_t> bytes = s.Chunk();
            if (DecodeMessage(bytes.data(), bytes.size(), m))
                taken = m.Kind == MessageKind::Hello ? hello(slot, m, out) : handshake.Received(slot, m, now, out);
            break;
        }
        case 5:
            now += std::uint64_t(s.Value<std::uint16_t>()) * 200;
            handshake.Tick(now, out);
            break;
        }
        if (op % 6 >= 2 && op % 6 <= 4 && !taken) CHECK(out.empty());  // what is not taken changes nothing
        CHECK(!(played && (taken || !out.empty())));                   // once a joiner plays, the handshake is over
        for (const HostHandshake::Action& a : out) {
            CHECK(a.Slot < HostHandshake::kSlots);
            Seen& j = seen[a.Slot];
            CHECK(j.connected);
            switch (a.What) {
            case HostHandshake::Action::Kind::Send:
                if (a.Sent.Kind == MessageKind::Probe) {
                    ++j.probes;
                    j.lastProbe = a.Sent;
                    CHECK(j.soundHello && a.Sent.ProbeTime == now);
                } else {
                    CHECK(a.Sent.Kind == MessageKind::Reject && !helloSound && j.probes == 0);
                }
                break;
            case HostHandshake::Action::Kind::Refuse:
                CHECK(!a.Why.empty());
                [[fallthrough]];
            case HostHandshake::Action::Kind::HangUp:
            case HostHandshake::Action::Kind::Reset:
                CHECK(!handshake.Knows(a.Slot));
                break;
            case HostHandshake::Action::Kind::Play: {
                // Only after a sound hello and all five round trips, each within the time it took.
                CHECK(!played && j.soundHello && j.probes == HostHandshake::kProbes);
                CHECK(a.RoundTripUs <= now - j.since);
                CHECK(a.Sent.Kind == MessageKind::Welcome && a.Sent.Delay <= kMaxDelay);
                const int asked = mine.Delay >= 0 ? mine.Delay : j.askedDelay;
                if (asked >= 0) CHECK(a.Sent.Delay == asked);
                CHECK(handshake.Done());
                played = true;
                break;
            }
            }
        }
        if (op % 6 == 1 && slot < HostHandshake::kSlots && !played) seen[slot] = {};
        // Nobody stays past the time a handshake may take.
        if (op % 6 == 5 && !played)
            for (std::size_t i = 0; i < HostHandshake::kSlots; ++i)
                if (handshake.Knows(i))
                    CHECK(now < seen[i].since || now - seen[i].since <= HostHandshake::kJoinLimitUs);
        // An echo is believed only of the probe it answers.
        if (op % 6 == 3 && taken && slot < HostHandshake::kSlots && !played) CHECK(seen[slot].probes > 0);
    }
}

// A frame that folds both seats' inputs into the game, so that different
// inputs give different states and checksums, as the real game's frames do.
void FoldInputs(Game& game, const Devices& devices, int frame) {
    std::uint8_t keys[256];
    GetKeyboardState(devices.Input, keys);
    std::uint32_t h = std::uint32_t(frame);
    for (std::uint8_t k : keys) h = h * 16777619u ^ k;
    for (unsigned id = 0; id < 2; ++id) {
        JOYINFO pad{};
        if (joyGetPos(devices.Input, id, &pad) == 0) h = h * 16777619u ^ pad.wXpos ^ pad.wYpos << 16 ^ pad.wButtons;
    }
    game.Settings.FrameDelay = std::int32_t(std::uint32_t(game.Settings.FrameDelay) * 31u + h);
    game.Settings.MusicOn ^= Random(game.RandomState);
}

// A view for each side, made once: the frames draw nothing, so its back buffer
// is a pixel, and a fresh full-size one for every run would cost more than the run.
View& ViewOf(int seat) {
    static View views[2];
    static const bool shrunk = [] {
        for (View& v : views) v.BackBuffer.Resize(1, 1);
        return true;
    }();
    (void)shrunk;
    return views[seat];
}

// A run plays at most 1,024 steps and the honest tail after them, far fewer
// frames than this; reserving the real session's hour costs more than the run.
constexpr std::int64_t kFramesReserved = 2048;

// One side of the session, in storage kept from run to run: a session is large,
// and fresh pages for it every run would cost more than the run.
class Side {
public:
    Side(int seat, int delay) {
        game_ = Game{};
        session_ = new (Storage(seat)) RollbackSession(game_, ViewOf(seat), FoldInputs, seat, delay,
                                                       platform::NoAudio(), platform::NoClock(), kFramesReserved);
    }
    ~Side() { session_->~RollbackSession(); }
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;
    RollbackSession& session() { return *session_; }

    std::vector<SeatInput> logged;  // both seats' inputs of every frame, as the log first said them

private:
    static void* Storage(int seat) {
        alignas(RollbackSession) static std::byte room[2][sizeof(RollbackSession)];
        return room[seat];
    }
    Game game_;
    RollbackSession* session_;
};

SeatInput InputOf(std::uint8_t b) {
    SeatInput in;
    in.Keys = std::uint16_t(b * 37u & 0x7FF);
    if (b & 0x80) in.PadPresent = 1, in.PadButtons = b, in.PadX = std::uint16_t(b << 8), in.PadY = 32768;
    return in;
}

// The log only grows: an input once logged is never said again otherwise. Each
// step adds what is new; the whole log is compared once, at the end.
void CheckLog(Side& side, bool whole) {
    const RollbackSession& s = side.session();
    SeatInput one, two;
    std::int64_t f = whole ? 0 : std::int64_t(side.logged.size() / 2);
    for (; s.InputsOf(f, one, two); ++f) {
        if (std::size_t(2 * f) < side.logged.size()) {
            CHECK(side.logged[std::size_t(2 * f)] == one && side.logged[std::size_t(2 * f) + 1] == two);
        } else {
            side.logged.push_back(one);
            side.logged.push_back(two);
        }
    }
}

void CheckBounds(const RollbackSession& s, std::int64_t& confirmed) {
    CHECK(s.ConfirmedFrame() >= confirmed);  // what was confirmed stays so
    confirmed = s.ConfirmedFrame();
    CHECK(s.Frame() >= 0);
    // Inputs are kept for a ring of frames: none may be taken further ahead than it holds.
    if (s.End() == std::numeric_limits<std::int64_t>::max()) CHECK(s.ConfirmedFrame() - s.Frame() < 128);
}

// A liar's version of an honest packet: any field may say anything.
InputPacket Twist(InputPacket p, FuzzScript& s) {
    const std::uint8_t what = s.Byte();
    if (what & 1) p.First += s.Value<std::int8_t>();
    if (what & 2) p.First = s.Value<std::int64_t>();
    if (what & 4) p.Count = s.Value<std::int8_t>();
    if (what & 8) p.Ack = (what & 0x40) ? s.Value<std::int64_t>() : p.Ack + s.Value<std::int8_t>();
    if (what & 16) p.Inputs[s.Byte() % InputPacket::kMaxInputs] = InputOf(s.Byte());
    if (what & 32) p.ChecksumFrame = (what & 0x80) ? s.Value<std::int64_t>() : kChecksumFrames * s.Byte();
    if (what & 0x80) p.Checksum = s.Value<std::uint64_t>();
    return p;
}

// Two honest sides play; the script decides when each runs a frame and what
// reaches the host: the joiner's packets, late, twice or never, and a liar's
// packets and goodbyes in between. Whatever the liar says, the host's inputs
// once taken stay, nothing runs past the rings, and when the two games come
// apart the checksums say so before either side plays on far.
void FuzzSession(FuzzScript& s) {
    const int delay = s.Byte() % (kMaxDelay + 1);
    Side host(0, delay), joiner(1, delay);
    RollbackSession& a = host.session();
    RollbackSession& b = joiner.session();
    std::int64_t confirmedA = -1, confirmedB = -1;
    std::vector<InputPacket> late;  // joiner's packets held back
    bool ended = false;
    for (int step = 0; s.More() && step < 1024; ++step) {
        const std::uint8_t op = s.Byte();
        switch (op % 8) {
        case 0:
            a.Advance(InputOf(s.Byte()));
            break;
        case 1:
            b.Advance(InputOf(s.Byte()));
            break;
        case 2:
            a.Receive(b.MakePacket());
            break;
        case 3:
            b.Receive(a.MakePacket());
            break;
        case 4:
            if (late.size() < 64) late.push_back(b.MakePacket());
            if (!late.empty() && (op & 0x80)) {
                a.Receive(late[s.Byte() % late.size()]);
            }
            break;
        case 5:
            a.Receive(Twist(b.MakePacket(), s));
            break;
        case 6: {  // a datagram: inputs, or a goodbye naming any frame
            Message m;
            const std::vector<std::uint8_t> bytes = s.Chunk();
            if (!DecodeMessage(bytes.data(), bytes.size(), m)) break;
            if (m.Kind == MessageKind::Inputs) a.Receive(m.Inputs);
            if (m.Kind == MessageKind::Goodbye) a.EndAfter(m.LastFrame), ended = true;
            break;
        }
        case 7:
            a.EndAfter(s.Value<std::int64_t>());
            ended = true;
            break;
        }
        if (a.EndReached()) a.Finish();
        CheckBounds(a, confirmedA);
        CheckBounds(b, confirmedB);
        CheckLog(host, false);
    }
    CheckLog(host, true);
    if (ended) return;

    // From here both are honest: the first frame where their logs differ must
    // come out in the next comparison of checksums, and both play on past it.
    const std::int64_t check =
        (std::max(a.ConfirmedFrame(), b.ConfirmedFrame()) / kChecksumFrames + 1) * kChecksumFrames;
    for (int frame = 0; frame < 2 * kChecksumFrames + 2 * kMaxAhead && !a.Desynced() && !b.Desynced() &&
                        std::min(a.ConfirmedFrame(), b.ConfirmedFrame()) <= check + kMaxAhead;
         ++frame) {
        a.Receive(b.PacketFrom(a.ConfirmedFrame() + 1));
        b.Receive(a.PacketFrom(b.ConfirmedFrame() + 1));
        a.Advance(SeatInput{});
        b.Advance(SeatInput{});
    }
    CheckLog(host, true);
    CheckLog(joiner, true);
    const std::size_t common = std::min(host.logged.size(), joiner.logged.size());
    const auto apart =
        std::mismatch(host.logged.begin(), host.logged.begin() + std::ptrdiff_t(common), joiner.logged.begin());
    if (apart.first == host.logged.begin() + std::ptrdiff_t(common)) return;
    const std::int64_t frame = (apart.first - host.logged.begin()) / 2;
    CHECK(frame < check);
    // Both ran well past the comparison: one of them must have seen it.
    if (a.ConfirmedFrame() > check + kMaxAhead && b.ConfirmedFrame() > check + kMaxAhead)
        CHECK(a.Desynced() || b.Desynced());
}

// Any order of connections, hellos, acks true or false, floods, departures and
// frames from watchers in any slot, over a log whose inputs change as the
// script says. Whatever they send, each watcher is sent the log's frames in
// order and without gaps, never more than it may hold unacknowledged, never
// past what is available, and a place is only ever given within the capacity.
void FuzzWatchers(FuzzScript& s) {
    WatcherFeed::Settings settings;
    settings.ProgramHash = kProgram;
    settings.CatalogueHash = kCatalogue;
    const std::uint8_t b = s.Byte();
    settings.Open = b & 1;
    settings.Capacity = (b >> 1) % (kMaxWatchersAtOnce + 1);
    settings.DelayFrames = s.Byte();
    WatcherFeed feed(settings);
    constexpr std::size_t kSlots = WatcherFeed::kSlots + 2;
    std::vector<std::uint16_t> log;  // seat 1's keys of each frame; seat 2 holds them backwards
    const WatcherFeed::ReadInputs read = [&](std::int64_t f, SeatInput& one, SeatInput& two) {
        if (f < 0 || f >= std::int64_t(log.size())) return false;
        one = SeatInput{log[std::size_t(f)]};
        two = SeatInput{std::uint16_t(~log[std::size_t(f)] & 0x7FF)};
        return true;
    };
    struct Seen {
        std::int64_t sent = 0;              // frames it was sent, every one checked
        std::vector<std::int64_t> unacked;  // where each message not acknowledged ends
    };
    Seen seen[kSlots];
    std::uint64_t now = 1'000'000;
    std::int64_t available = 0;
    for (int step = 0; s.More() && step < 4096; ++step) {
        const std::uint8_t op = s.Byte();
        const std::size_t slot = s.Byte() % kSlots;
        WatcherFeed::Actions out;
        const int before = feed.Watching();
        switch (op % 7) {
        case 0:
            feed.Connected(slot);
            if (slot < WatcherFeed::kSlots) seen[slot] = {};
            break;
        case 1:
            feed.Left(slot, out);
            break;
        case 2: {  // a hello, sound or not
            Message m;
            m.Kind = MessageKind::WatchHello;
            const std::uint8_t h = s.Byte();
            m.ProgramHash = h & 1 ? kProgram : 7;
            m.CatalogueHash = h & 2 ? kCatalogue : 7;
            if (feed.Heard(slot, now, out)) feed.Received(slot, m, out);
            break;
        }
        case 3: {  // an ack of what it was sent, or of anything
            Message m;
            m.Kind = MessageKind::WatchAck;
            m.Held = slot < WatcherFeed::kSlots ? seen[slot].sent : 0;
            if (s.Byte() & 1) m.Held = s.Value<std::int64_t>();
            if (feed.Heard(slot, now, out) && feed.Received(slot, m, out))
                std::erase_if(seen[slot].unacked, [&](std::int64_t end) { return end <= m.Held; });
            break;
        }
        case 4: {  // whatever a datagram decodes to
            Message m;
            const std::vector<std::uint8_t> bytes = s.Chunk();
            if (feed.Heard(slot, now, out) && DecodeMessage(bytes.data(), bytes.size(), m)) feed.Received(slot, m, out);
            break;
        }
        case 5: {  // the players run frames, some confirmed
            const int frames = s.Byte() % 64;
            const std::uint16_t keys = std::uint16_t(s.Value<std::uint16_t>() & 0x7FF);
            for (int i = 0; i < frames; ++i) log.push_back(op & 0x80 ? keys : std::uint16_t(log.size() & 0x7FF));
            available = std::min<std::int64_t>(
                std::int64_t(log.size()),
                std::max<std::int64_t>(available, std::int64_t(log.size()) - settings.DelayFrames));
            break;
        }
        case 6:
            now += std::uint64_t(s.Value<std::uint16_t>()) * 100;
            feed.Tick(now, available, std::int64_t(log.size()), read, out);
            break;
        }
        CHECK(feed.Watching() <= settings.Capacity);
        CHECK(feed.Watching() <= before + 1);
        int sends[kSlots] = {};
        for (const WatcherFeed::Action& a : out) {
            CHECK(a.Slot < WatcherFeed::kSlots);
            if (a.What != WatcherFeed::Action::Kind::Send || a.Sent.Kind != MessageKind::WatchInputs) continue;
            const WatchPacket& w = a.Sent.Watched;
            Seen& j = seen[a.Slot];
            CHECK(feed.IsWatcher(a.Slot));
            CHECK(w.First == j.sent);
            CHECK(w.RunCount > 0 && w.RunCount <= WatchPacket::kMaxRuns);
            for (int r = 0; r < w.RunCount; ++r) {
                CHECK(w.Runs[r].Frames > 0);
                for (int i = 0; i < w.Runs[r].Frames; ++i, ++j.sent) {
                    SeatInput one, two;
                    CHECK(read(j.sent, one, two));
                    CHECK(w.Runs[r].Seats[0] == one && w.Runs[r].Seats[1] == two);
                }
            }
            CHECK(j.sent <= available && w.PlayersFrame >= j.sent);
            j.unacked.push_back(j.sent);
            CHECK(j.unacked.size() <= std::size_t(WatcherFeed::kUnacked));
            CHECK(++sends[a.Slot] <= WatcherFeed::kPerTick);
        }
    }
}

// How many runs each part had, told when the fuzzer ends.
struct Tally {
    long runs[4] = {};
    ~Tally() {
        std::fprintf(stderr, "netfuzz: %ld decoder, %ld handshake, %ld session, %ld watcher runs\n", runs[0], runs[1],
                     runs[2], runs[3]);
    }
} tally;

}  // namespace

// KRAVOLT_NETFUZZ_PARTS=013 runs the decoder, the handshake and the watchers only: the session's
// runs cost several times theirs, and a long run of the fast parts alone reaches further.
bool PartRuns(int part) {
    static const char* parts = std::getenv("KRAVOLT_NETFUZZ_PARTS");
    return !parts || std::strchr(parts, '0' + part);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || !PartRuns(data[0] % 4)) return 0;
    FuzzScript script(data + 1, size - 1);
    ++tally.runs[data[0] % 4];
    switch (data[0] % 4) {
    case 0:
        FuzzDecoder(data + 1, size - 1);
        break;
    case 1:
        FuzzHandshake(script);
        break;
    case 2:
        FuzzSession(script);
        break;
    case 3:
        FuzzWatchers(script);
        break;
    }
    return 0;
}
