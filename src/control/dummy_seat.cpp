#include "control/dummy_seat.h"

#include "control/read_seats.h"

namespace {

constexpr InputState kStill = {0, 0, 3};  // no button, no direction
constexpr InputState kGuard = {1, 0, 3};  // button 1 alone is the guard

bool Held(const std::uint8_t* keyState, std::uint8_t key) { return (keyState[key] & 0x80) != 0; }

std::int32_t RoomKeys(const std::uint8_t* keyState) {
    return (Held(keyState, kMenuKey) ? 1 : 0) | (Held(keyState, kResetKey) ? 2 : 0);
}

}  // namespace

void ReadTrainingSeats(Game& game, platform::InputDevice& input, const std::uint8_t* keyState) {
    TrainingState& training = game.Training;
    InputState& own = game.Seats[0].Input;
    Seat& dummy = game.Seats[1];
    const StageCode stage = game.Screen.Stage;
    training.Commands = RoomKeys(keyState);

    // A take is what player 1 does as the dummy, so its own machine stands still.
    if (stage == kStageFight && training.RecordSlot != 0) {
        ReadSeat(dummy.Input, input, 0, keyState, kSeatKeys[0]);
        own = kStill;
        return;
    }

    ReadSeat(own, input, 0, keyState, kSeatKeys[0]);
    // On the select screen player 1 chooses for the dummy: its seat is the screens' business.
    if (stage == kStageSelect) return;
    switch (training.Dummy) {
    case kDummyGuard:
        dummy.Input = kGuard;
        break;
    case kDummyCpu:
        // The room's fight runs the computer, in the frames the fight itself runs.
        break;
    case kDummyPlayer2:
    case kDummyPlayback:
        // A take is played into seat 2's keys and pad by the run, so both read alike.
        ReadSeat(dummy.Input, input, 1, keyState, kSeatKeys[1]);
        break;
    case kDummyStand:
    default:
        dummy.Input = kStill;
        break;
    }
}
