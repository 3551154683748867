/*
 * Turns a Message into the little-endian bytes the two computers exchange, and turns those bytes
 * back into a Message. Writer and Reader move each integer one byte at a time, lowest byte first,
 * so the layout is the same on every machine. EncodeMessage and DecodeMessage handle the same
 * fields for each kind in the same order, so a field added to one must go into the other at the
 * same place. Decoding accepts a message only when every value is in range and the bytes end
 * exactly at its last field.
 */
#include "net/packet_format.h"

#include "data/fnv_hash.h"

namespace {

// Bits a seat's key mask can hold: its eleven keys.
constexpr std::uint16_t kSeatKeyBits = (1u << 11) - 1;
constexpr std::size_t kHeader = 6;

class Writer {
public:
    explicit Writer(MessageBytes& out) : out_(out) {}
    // Any integer or enum goes through a 64-bit cast, and its low sizeof(T) bytes are written
    // lowest first: an int8 of -1 becomes the single byte 0xFF. kMaxMessageBytes is sized so that
    // every kind fits.
    template <class T>
    void Put(T value) {
        auto bits = static_cast<std::uint64_t>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) out_[size_++] = std::uint8_t(bits >> (8 * i));
    }
    std::size_t Size() const { return size_; }

private:
    MessageBytes& out_;
    std::size_t size_ = 0;
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    template <class T>
    bool Get(T& value) {
        // at_ never passes size_, so size_ - at_ is the number of bytes left and cannot wrap; a
        // short buffer fails before value is touched.
        if (size_ - at_ < sizeof(T)) return false;
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) bits |= std::uint64_t(data_[at_++]) << (8 * i);
        // The cast keeps the low bytes, so the byte 0xFF read into an int8 gives -1 again.
        value = static_cast<T>(bits);
        return true;
    }
    bool AtEnd() const { return at_ == size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Keys may use only the eleven key bits, and PadPresent must be 0 or 1. Without a pad, its buttons
// and stick must be zero, so an absent pad has a single encoding.
bool SoundSeat(const SeatInput& s) {
    if ((s.Keys & ~kSeatKeyBits) != 0 || s.PadPresent > 1) return false;
    return s.PadPresent == 1 || (s.PadButtons == 0 && s.PadX == 0 && s.PadY == 0);
}

bool ReadSeat(Reader& r, SeatInput& s) {
    return r.Get(s.Keys) && r.Get(s.PadPresent) && r.Get(s.PadButtons) && r.Get(s.PadX) && r.Get(s.PadY) &&
           SoundSeat(s);
}

void PutSeat(Writer& w, const SeatInput& s) {
    w.Put(s.Keys);
    w.Put(s.PadPresent);
    w.Put(s.PadButtons);
    w.Put(s.PadX);
    w.Put(s.PadY);
}

bool ReadInputs(Reader& r, InputPacket& p) {
    std::uint8_t count = 0;
    if (!r.Get(p.Ack) || !r.Get(p.First) || !r.Get(count)) return false;
    // Count is bounded before the loop, so Inputs is never indexed past kMaxInputs; Ack may be -1
    // but no lower.
    if (p.Ack < -1 || p.First < 0 || count > InputPacket::kMaxInputs) return false;
    p.Count = count;
    for (int i = 0; i < p.Count; ++i)
        if (!ReadSeat(r, p.Inputs[i])) return false;
    if (!r.Get(p.ChecksumFrame) || !r.Get(p.Checksum)) return false;
    // The checksum frame must be a non-negative multiple of kChecksumFrames; 0 passes.
    return p.ChecksumFrame >= 0 && p.ChecksumFrame % kChecksumFrames == 0;
}

// A stretch the host can have confirmed: frames from 0 on, runs of at least a
// frame, never past the players' own frame.
bool ReadWatched(Reader& r, WatchPacket& p) {
    std::uint8_t count = 0;
    if (!r.Get(p.First) || !r.Get(count) || p.First < 0 || count > WatchPacket::kMaxRuns) return false;
    p.RunCount = count;
    // last ends as the frame after the final run: First 10 with runs of 3 and 2 gives 15, and a
    // PlayersFrame below 15 refuses the packet.
    std::int64_t last = p.First;
    for (int i = 0; i < p.RunCount; ++i) {
        WatchRun& run = p.Runs[i];
        if (!ReadSeat(r, run.Seats[0]) || !ReadSeat(r, run.Seats[1]) || !r.Get(run.Frames) || run.Frames == 0)
            return false;
        last += run.Frames;
    }
    return r.Get(p.PlayersFrame) && r.Get(p.Watching) && p.PlayersFrame >= last && p.Watching <= kMaxWatchersAtOnce;
}

}  // namespace

std::size_t EncodeMessage(const Message& m, MessageBytes& out) {
    Writer w(out);
    w.Put(kNetMagic);
    w.Put(kNetProtocol);
    w.Put(std::uint8_t(m.Kind));
    // A kind outside the enum matches no case, so only the header is written.
    switch (m.Kind) {
    case MessageKind::Hello:
        w.Put(m.ProgramHash);
        w.Put(m.CatalogueHash);
        w.Put(m.AskedDelay);
        break;
    case MessageKind::Welcome:
        w.Put(m.Delay);
        break;
    case MessageKind::Reject:
        w.Put(std::uint8_t(m.Reason));
        break;
    case MessageKind::Probe:
    case MessageKind::Echo:
        w.Put(m.ProbeId);
        w.Put(m.ProbeTime);
        break;
    case MessageKind::Inputs: {
        const InputPacket& p = m.Inputs;
        w.Put(p.Ack);
        w.Put(p.First);
        w.Put(std::uint8_t(p.Count));
        for (int i = 0; i < p.Count; ++i) PutSeat(w, p.Inputs[i]);
        w.Put(p.ChecksumFrame);
        w.Put(p.Checksum);
        // Watching follows the packet here because DecodeMessage reads it after ReadInputs.
        w.Put(m.Watching);
        break;
    }
    case MessageKind::WatchHello:
        w.Put(m.ProgramHash);
        w.Put(m.CatalogueHash);
        break;
    case MessageKind::WatchWelcome:
        w.Put(m.WatchDelay);
        break;
    case MessageKind::WatchInputs: {
        const WatchPacket& p = m.Watched;
        w.Put(p.First);
        w.Put(std::uint8_t(p.RunCount));
        for (int i = 0; i < p.RunCount; ++i) {
            PutSeat(w, p.Runs[i].Seats[0]);
            PutSeat(w, p.Runs[i].Seats[1]);
            w.Put(p.Runs[i].Frames);
        }
        w.Put(p.PlayersFrame);
        w.Put(p.Watching);
        break;
    }
    case MessageKind::WatchAck:
        w.Put(m.Held);
        break;
    case MessageKind::Goodbye:
        w.Put(m.LastFrame);
        w.Put(m.OutOfStepFrame);
        break;
    }
    return w.Size();
}

bool DecodeMessage(const std::uint8_t* data, std::size_t size, Message& m) {
    Reader r(data, size);
    std::uint32_t magic = 0;
    std::uint8_t protocol = 0, kind = 0;
    if (!r.Get(magic) || !r.Get(protocol) || !r.Get(kind) || magic != kNetMagic || protocol != kNetProtocol)
        return false;
    // The kind is cast before it is checked: a value that no case names leaves read false, and the
    // message is dropped.
    m.Kind = MessageKind(kind);
    bool read = false;
    switch (m.Kind) {
    case MessageKind::Hello:
        read = r.Get(m.ProgramHash) && r.Get(m.CatalogueHash) && r.Get(m.AskedDelay) && m.AskedDelay >= -1 &&
               m.AskedDelay <= kMaxDelay;
        break;
    case MessageKind::Welcome:
        read = r.Get(m.Delay) && m.Delay <= kMaxDelay;
        break;
    case MessageKind::Reject: {
        std::uint8_t reason = 0;
        // The range runs from the enum's first reason to its last, so a reason added after
        // WatchersFull is refused until this bound names it.
        read = r.Get(reason) && reason >= std::uint8_t(RejectReason::Version) &&
               reason <= std::uint8_t(RejectReason::WatchersFull);
        m.Reason = RejectReason(reason);
        break;
    }
    case MessageKind::Probe:
    case MessageKind::Echo:
        read = r.Get(m.ProbeId) && r.Get(m.ProbeTime);
        break;
    case MessageKind::Inputs:
        read = ReadInputs(r, m.Inputs) && r.Get(m.Watching) && m.Watching <= kMaxWatchersAtOnce;
        break;
    case MessageKind::WatchHello:
        read = r.Get(m.ProgramHash) && r.Get(m.CatalogueHash);
        break;
    case MessageKind::WatchWelcome:
        read = r.Get(m.WatchDelay) && m.WatchDelay <= kMaxWatchDelay;
        break;
    case MessageKind::WatchInputs:
        read = ReadWatched(r, m.Watched);
        break;
    case MessageKind::WatchAck:
        read = r.Get(m.Held) && m.Held >= 0;
        break;
    case MessageKind::Goodbye:
        read = r.Get(m.LastFrame) && r.Get(m.OutOfStepFrame) && m.LastFrame >= 0 && m.OutOfStepFrame >= 0 &&
               m.OutOfStepFrame % kChecksumFrames == 0;
        break;
    }
    return read && r.AtEnd();
}

std::uint64_t TextHash(const char* text, std::size_t size) { return Fnv1a(text, size); }
