#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "data/game.h"
#include "net/rollback_state.h"
#include "net/seat_input.h"
#include "platform/backend.h"
#include "platform/view.h"

constexpr int kMaxAhead = 8;
// The longest input delay either side may ask for.
constexpr int kMaxDelay = 4;
// Frames kept to go back to. An input arrives late by at most kMaxAhead + 1
// frames, since the local side waits before it runs kMaxAhead frames past the
// other side's inputs; a session that ends where the other side stopped goes
// back as far as that side's inputs reached ahead of its frames, its delay.
constexpr int kStateRing = kMaxAhead + kMaxDelay;
// How often both sides compare a checksum of the confirmed game state.
constexpr int kChecksumFrames = 60;
// Frames the input log holds before it first grows: an hour's play, so that no
// frame of a real session allocates.
constexpr std::int64_t kLogReservedFrames = 60 * 60 * 60;

// What one side sends the other, many times a second: every input the other
// side has not acknowledged yet (so a lost packet costs nothing), its own
// acknowledgement, and its latest checksum.
struct InputPacket {
    static constexpr int kMaxInputs = 32;
    std::int64_t Ack = -1;   // the sender has the receiver's inputs through this frame
    std::int64_t First = 0;  // frame of Inputs[0]
    std::int32_t Count = 0;
    SeatInput Inputs[kMaxInputs];
    std::int64_t ChecksumFrame = 0;  // 0: none yet
    std::uint64_t Checksum = 0;
};

// One side of an online game played with rollback: it runs the frames of the
// shared game with this computer's seat as read and the other seat as last
// heard (predicted to hold what it last held), and when the real input of a
// frame already run differs from the prediction it loads that frame's state
// and runs the frames since again, silently.
class RollbackSession {
public:
    struct Figures {
        long Rollbacks = 0;
        long RerunFrames = 0;
        int DeepestRollback = 0;
        long Refused = 0;  // packets that said what cannot be true, and were not taken whole
    };

    // Runs frame `frame` (counted from 1) of the shared versus game.
    using FrameRunner = void (*)(Game& game, const Devices& devices, int frame);

    // Every frame reads both seats from the session's inputs and draws into
    // `view`; a shown frame plays through `audio` and sleeps on `clock`, a re-run
    // frame plays no sound and does not sleep. A caller that plays many short
    // sessions may reserve fewer frames of log.
    RollbackSession(Game& game, View& view, FrameRunner runFrame, int localSeat, int delay,
                    platform::AudioDevice& audio, platform::Clock& clock,
                    std::int64_t reservedFrames = kLogReservedFrames);

    // False while the next frame would run too far ahead of the other side, or past the end.
    bool CanAdvance() const { return frame_ < end_ && frame_ - remoteConfirmed_ <= kMaxAhead; }
    // The frame the next local input is for: `delay` frames after the next one to run.
    std::int64_t NextInputFrame() const { return localNext_; }
    // Takes the local seat's input for NextInputFrame(), corrects any
    // mispredicted frames and runs the next one; does nothing while it cannot advance.
    bool Advance(const SeatInput& local);
    // Runs again, silently, the frames whose predictions proved wrong.
    void Correct();

    // Every input the other side has not acknowledged, as many as a packet holds.
    InputPacket MakePacket() const { return PacketFrom(localAcked_ + 1); }
    // The local inputs from frame `first` on, as many as a packet holds.
    InputPacket PacketFrom(std::int64_t first) const;
    void Receive(const InputPacket& packet);

    // Both computers end a session after the same frame, the earliest either side
    // names: a side that leaves names its own frame count, the other plays on to
    // it. No frame at or past `frames` runs any more. An end further back than the
    // states kept is taken as the earliest one kept.
    void EndAfter(std::int64_t frames);
    std::int64_t End() const { return end_; }
    // Reached once no frame before the end waits for the other side's inputs.
    bool EndReached() const { return frame_ >= end_ && remoteConfirmed_ >= end_ - 1; }
    // Takes the game to its state after End() frames, every one run with both
    // sides' real inputs, and ends the log there. Only once the end is reached.
    void Finish();

    std::int64_t Frame() const { return frame_; }
    std::int64_t ConfirmedFrame() const { return remoteConfirmed_; }
    bool Desynced() const { return desyncFrame_ != 0; }
    std::int64_t DesyncFrame() const { return desyncFrame_; }
    const Figures& figures() const { return figures_; }
    // The inputs both seats had in frame f, once both are known: the session's
    // log, from which a script replays it.
    bool InputsOf(std::int64_t f, SeatInput& seat1, SeatInput& seat2) const;

private:
    static constexpr int kInputRing = 128;
    SeatInput RemoteFor(std::int64_t f) const;
    void RunOne(std::int64_t f, bool shown);
    void CheckConfirmed();
    void ExtendLog();

    Game& game_;
    View& view_;
    FrameRunner runFrame_;
    int local_;
    platform::MutedAudio silence_;
    SharedKeyboard shared_;
    Devices shown_;
    Devices rerun_;

    std::int64_t frame_ = 0;             // the next frame to run
    std::int64_t localNext_;             // the frame the next local input is for
    std::int64_t localAcked_ = -1;       // the other side has our inputs through this frame
    std::int64_t remoteConfirmed_ = -1;  // we have the other side's inputs through this frame
    std::int64_t rollbackFrom_ = std::numeric_limits<std::int64_t>::max();
    std::int64_t end_ = std::numeric_limits<std::int64_t>::max();
    SeatInput localInputs_[kInputRing];
    SeatInput remoteInputs_[kInputRing];
    SeatInput usedRemote_[kInputRing];
    RollbackState states_[kStateRing];
    std::vector<SeatInput> log_;  // both seats' inputs of every frame so far, seat 1 first

    std::int64_t nextCheck_ = kChecksumFrames;
    std::int64_t ownCheckFrame_ = 0;
    std::uint64_t ownChecks_[8]{};
    std::int64_t desyncFrame_ = 0;
    Figures figures_;
};
