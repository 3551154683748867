#pragma once
#include <cstdint>

// Who plays the training room's dummy in the second seat.
enum DummyMode : std::uint8_t {
    kDummyStand = 0,     // never moves of itself nor fires; hits still knock it back
    kDummyGuard = 1,     // holds its guard
    kDummyCpu = 2,       // the machine's own computer player
    kDummyPlayer2 = 3,   // seat 2's own keys or pad
    kDummyPlayback = 4,  // a recorded take, which the run plays into seat 2's keys
};
constexpr int kDummyModes = 5;

// Where a reset puts the two machines.
enum ResetPlace : std::uint8_t {
    kPlaceStart = 0,        // where every fight starts
    kPlaceLeftCorner = 1,   // the dummy against the left edge, player 1 in front of it
    kPlaceRightCorner = 2,  // the same against the right edge
};
constexpr int kResetPlaces = 3;

// The rows of the pause menu.
constexpr int kTrainingMenuRows = 10;

// The takes player 1 records for a machine's dummy, and which one plays back.
constexpr int kTakeSlots = 5;
constexpr std::uint8_t kPlaybackFile = 0;                 // the take the command line named
constexpr std::uint8_t kPlaybackRandom = kTakeSlots + 1;  // a random recorded slot each time round
constexpr std::int32_t kLongestTake = 600;                // ten seconds of frames

// Armour, energy and ammunition come back this long after the later of the
// last hit and the last shot.
constexpr std::int32_t kRefillFrames = 60;

// The training room's own keys, as the game's key codes the window reports
// them as: the menu (Escape, or a pad's Start) and the reset (Backspace, or a
// pad's Back). A script holds them as 0x1B and 0x08.
constexpr std::uint8_t kMenuKey = 0x1B;
constexpr std::uint8_t kResetKey = 0x08;

// What the last hit did, for the numbers on screen.
struct HitReadout {
    std::int32_t Seat;       // the seat that was hit, 1 or 2; 0 before the first hit
    std::int32_t Weapon;     // the attacker's weapon slot 0..3; 4 for the machines' collision
    std::int32_t Damage;     // armour it took
    std::int32_t Stun;       // what it added to the seat's recovery time
    std::int32_t Knock;      // the knock-back speed it gave
    std::int32_t RunDamage;  // armour taken by the current run of hits on that seat
    std::int32_t RunHits;
};

// The training room's options and what it keeps between frames. The options
// outlive a visit, so a return to the room finds them as they were left.
struct TrainingState {
    std::uint8_t Dummy;         // a DummyMode
    std::uint8_t Refill;        // 1: the refill is on
    std::uint8_t Numbers;       // 1: the hit readout is drawn
    std::uint8_t Hitboxes;      // 1: the boxes the hit rules use are outlined
    std::uint8_t Place;         // a ResetPlace
    std::uint8_t PlaybackSlot;  // kPlaybackFile, a slot 1..kTakeSlots, or kPlaybackRandom
    std::uint8_t MenuOpen;      // 1: the pause menu is open and the fight waits
    std::uint8_t ModeBefore;    // the title's mode, given back when the room is left
    std::int32_t MenuRow;
    std::int32_t Commands;      // this frame's held room keys: bit 0 the menu key, bit 1 the reset key
    std::int32_t HeldBefore;    // last frame's room keys and player 1's input, to tell presses from holds
    std::int32_t RecordSlot;    // 1..kTakeSlots while player 1 plays the dummy for a take, else 0
    std::int32_t RecordFrames;  // frames of the take so far
    std::int32_t Resets;        // resets so far: a take played back starts again at each
    std::int32_t QuietFrames;   // frames since the later of the last hit and the last shot
    HitReadout Readout;
};

// The room as a new game has it: it shows its numbers and refills until the
// player says otherwise.
constexpr TrainingState NewTraining() {
    TrainingState training{};
    training.Refill = 1;
    training.Numbers = 1;
    return training;
}
