#include "net/rollback_session.h"

#include <algorithm>

RollbackSession::RollbackSession(Game& game, View& view, FrameRunner runFrame, int localSeat, int delay,
                                 platform::AudioDevice& audio, platform::Clock& clock, std::int64_t reservedFrames)
    : game_(game),
      view_(view),
      runFrame_(runFrame),
      local_(localSeat),
      silence_(audio),
      shown_(view, shared_, audio, clock),
      rerun_(view, shared_, silence_, platform::NoClock()) {
    delay = std::clamp(delay, 0, kMaxDelay);
    // The first frames run before any input can have been read: nothing is held.
    localNext_ = delay;
    log_.reserve(std::size_t(2 * reservedFrames));
}

void RollbackSession::ExtendLog() {
    const std::int64_t known = std::min({remoteConfirmed_, localNext_ - 1, end_ - 1});
    for (std::int64_t f = std::int64_t(log_.size() / 2); f <= known; ++f) {
        const SeatInput& mine = localInputs_[f % kInputRing];
        const SeatInput& theirs = remoteInputs_[f % kInputRing];
        log_.push_back(local_ == 0 ? mine : theirs);
        log_.push_back(local_ == 0 ? theirs : mine);
    }
}

SeatInput RollbackSession::RemoteFor(std::int64_t f) const {
    if (f <= remoteConfirmed_) return remoteInputs_[f % kInputRing];
    return remoteConfirmed_ >= 0 ? remoteInputs_[remoteConfirmed_ % kInputRing] : SeatInput{};
}

void RollbackSession::RunOne(std::int64_t f, bool shown) {
    const SeatInput remote = RemoteFor(f);
    usedRemote_[f % kInputRing] = remote;
    shared_.Seats[local_] = localInputs_[f % kInputRing];
    shared_.Seats[1 - local_] = remote;
    SaveState(game_, view_, states_[f % kStateRing]);
    runFrame_(game_, shown ? shown_ : rerun_, int(f + 1));
}

bool RollbackSession::Advance(const SeatInput& local) {
    if (!CanAdvance()) return false;
    localInputs_[localNext_ % kInputRing] = local;
    ++localNext_;
    ExtendLog();
    Correct();
    CheckConfirmed();
    RunOne(frame_, true);
    ++frame_;
    return true;
}

void RollbackSession::Correct() {
    if (rollbackFrom_ < frame_) {
        const std::int64_t from = rollbackFrom_;
        LoadState(game_, view_, states_[from % kStateRing]);
        for (std::int64_t f = from; f < frame_; ++f) RunOne(f, false);
        ++figures_.Rollbacks;
        figures_.RerunFrames += frame_ - from;
        figures_.DeepestRollback = std::max(figures_.DeepestRollback, int(frame_ - from));
    }
    rollbackFrom_ = std::numeric_limits<std::int64_t>::max();
}

// A frame's state is confirmed once every frame before it ran with real inputs.
void RollbackSession::CheckConfirmed() {
    while (nextCheck_ <= std::min(remoteConfirmed_ + 1, frame_)) {
        if (nextCheck_ == frame_) {  // the state this frame starts from is not kept yet
            SaveState(game_, view_, states_[frame_ % kStateRing]);
        }
        ownChecks_[(nextCheck_ / kChecksumFrames) % 8] = StateChecksum(states_[nextCheck_ % kStateRing]);
        ownCheckFrame_ = nextCheck_;
        nextCheck_ += kChecksumFrames;
    }
}

InputPacket RollbackSession::PacketFrom(std::int64_t first) const {
    InputPacket p;
    p.Ack = remoteConfirmed_;
    // Older inputs have left the ring; the other side has them.
    p.First = std::max(first, localNext_ - kInputRing);
    p.Count = int(std::clamp<std::int64_t>(localNext_ - p.First, 0, InputPacket::kMaxInputs));
    for (int i = 0; i < p.Count; ++i) p.Inputs[i] = localInputs_[(p.First + i) % kInputRing];
    p.ChecksumFrame = ownCheckFrame_;
    p.Checksum = ownCheckFrame_ ? ownChecks_[(ownCheckFrame_ / kChecksumFrames) % 8] : 0;
    return p;
}

void RollbackSession::Receive(const InputPacket& p) {
    // A packet is only data: counts and frames outside what can be true are
    // dropped, the packet whole or from the first input that cannot be taken, and
    // counted. An honest side's packets never are, however late, repeated or out
    // of order: each starts at or before the first input this side lacks, and the
    // other side cannot run far enough ahead to pass the ring.
    if (p.Count < 0 || p.Count > InputPacket::kMaxInputs || p.First < 0 || p.Ack >= localNext_) {
        ++figures_.Refused;
        return;
    }
    localAcked_ = std::max(localAcked_, p.Ack);
    for (int i = 0; i < p.Count; ++i) {
        const std::int64_t f = p.First + i;
        if (f <= remoteConfirmed_) continue;
        if (f != remoteConfirmed_ + 1 || f - frame_ >= kInputRing - kMaxAhead) {
            ++figures_.Refused;
            break;
        }
        remoteInputs_[f % kInputRing] = p.Inputs[i];
        remoteConfirmed_ = f;
        if (f < frame_ && !(usedRemote_[f % kInputRing] == p.Inputs[i])) rollbackFrom_ = std::min(rollbackFrom_, f);
    }
    ExtendLog();
    const std::int64_t c = p.ChecksumFrame;
    if (c > 0 && c % kChecksumFrames == 0 && c <= ownCheckFrame_ && ownCheckFrame_ - c < 8 * kChecksumFrames &&
        ownChecks_[(c / kChecksumFrames) % 8] != p.Checksum && desyncFrame_ == 0)
        desyncFrame_ = c;
}

void RollbackSession::EndAfter(std::int64_t frames) {
    end_ = std::min(end_, std::max({frames, frame_ - kStateRing, std::int64_t(0)}));
}

void RollbackSession::Finish() {
    if (!EndReached()) return;
    // Back to the first frame that ran on a wrong prediction, or to the end when
    // this side ran past it, and on with the real inputs to the end.
    const std::int64_t from = std::min(rollbackFrom_, end_);
    if (from < frame_) {
        LoadState(game_, view_, states_[from % kStateRing]);
        for (std::int64_t f = from; f < end_; ++f) RunOne(f, false);
        frame_ = end_;
    }
    rollbackFrom_ = std::numeric_limits<std::int64_t>::max();
    ExtendLog();
    log_.resize(std::min(log_.size(), std::size_t(2 * end_)));  // it may have run ahead before the end was known
}

bool RollbackSession::InputsOf(std::int64_t f, SeatInput& seat1, SeatInput& seat2) const {
    if (f < 0 || std::size_t(f) >= log_.size() / 2) return false;
    seat1 = log_[std::size_t(f) * 2];
    seat2 = log_[std::size_t(f) * 2 + 1];
    return true;
}
