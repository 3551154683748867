/*
 * Range-checks, builds and reads back the values a fight's opening leaves free. StartFault rejects
 * any value the game cannot reach, and it must pass before StartOfFight runs. StartOfFight equips
 * both seats, runs the fight and choice resets, then sets the introduction's screen, the settings,
 * the training state and the random state. DescribeStart reads the same fields back out of a game.
 * IsStartOfFight chains all three: it describes a game, checks the description, rebuilds from it
 * and compares bytes.
 */
#include "replays/fight_start.h"

#include <cstring>

#include "catalogue/catalogue.h"
#include "screens/screen_rules.h"

namespace {

constexpr std::int32_t kSlowestDelay = 999;
constexpr std::int32_t kLastButtonCode = 36;

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

const char* InputFault(const InputState& input) {
    if (!InRange(input.Button, 0, kLastButtonCode)) return "a button code out of 0..36";
    if (!InRange(input.DirX, -1, 1)) return "a horizontal direction out of -1..1";
    // 0 is a seat no input has reached yet: the computer's before its first fight.
    if (!InRange(input.DirY, 0, 3)) return "a vertical direction out of 0..3";
    return nullptr;
}

const char* TrainingFault(const TrainingState& t) {
    // These fields are single bytes (the replay header's switch table points at them as
    // std::uint8_t), so only the top of each range is tested.
    if (t.Dummy >= kDummyModes) return "training: no such dummy";
    if (t.Refill > 1 || t.Numbers > 1 || t.Hitboxes > 1 || t.MenuOpen > 1) return "training: a switch neither 0 nor 1";
    if (t.Place >= kResetPlaces) return "training: no such reset place";
    if (t.PlaybackSlot > kPlaybackRandom) return "training: no such playback slot";
    if (t.ModeBefore != kWarField && t.ModeBefore != kVersus)
        return "training: the title's mode is neither story nor versus";
    if (!InRange(t.MenuRow, 0, kTrainingMenuRows - 1)) return "training: menu row out of the menu";
    if (!InRange(t.Commands, 0, 3)) return "training: room keys out of 0..3";
    if (!InRange(t.RecordSlot, 0, kTakeSlots)) return "training: recording slot out of 0..5";
    if (!InRange(t.RecordFrames, 0, kLongestTake)) return "training: a take longer than ten seconds";
    // Counts with no upper bound only need to stay at zero or above.
    if (t.Resets < 0 || t.QuietFrames < 0) return "training: a count below zero";
    if (!InRange(t.Readout.Seat, 0, 2) || !InRange(t.Readout.Weapon, 0, 4))
        return "training: a hit of no seat or weapon";
    return nullptr;
}

}  // namespace

std::string StartFault(const FightOpening& start) {
    if (start.mode != kWarField && start.mode != kVersus && start.mode != kTraining)
        return "mode is none of story, versus, training";
    for (int s = 0; s < 2; ++s) {
        // Prefix for every seat message, e.g. s = 1 gives "seat 2: ".
        const std::string seat = "seat " + std::to_string(s + 1) + ": ";
        if (!CatalogueMachine(start.machines[s])) return seat + "machine is no catalogue id 1..13";
        // The game starts both ladders on catalogue ids and only ever moves them to others.
        if (!CatalogueMachine(start.ladder[s])) return seat + "ladder is no catalogue id 1..13";
        if (const char* fault = InputFault(start.input[s])) return seat + fault;
    }
    if (!InRange(start.winner, 0, 2)) return "winner out of 0..2";
    if (!InRange(start.titleCursor, 0, kTitleTrainingRow)) return "title cursor out of the menu";
    if (!InRange(start.frameDelay, 0, kSlowestDelay)) return "frame delay out of 0..999";
    if (!InRange(start.musicOn, 0, 1)) return "music is neither 0 nor 1";
    if (const char* fault = TrainingFault(start.training)) return fault;
    return {};
}

// The select screen's last frame (or a won story fight) equips the seats, then
// resets the fight and the choices; the introduction starts on a black screen
// with no pointer.
Game StartOfFight(const FightOpening& start) {
    Game game = NewGame();
    for (int s = 0; s < 2; ++s) {
        Seat& seat = game.Seats[s];
        // Seats are equipped before ResetFight and ResetChoices run, and the ladder id is written
        // after EquipSeat, so it replaces whatever equipping put in Player.MachineId.
        EquipSeat(seat, start.machines[s]);
        seat.Player.MachineId = start.ladder[s];
        seat.Input = start.input[s];
    }
    ResetFight(game);
    ResetChoices(game);
    // Screen fields are assigned after the resets, so these values stand whatever the resets wrote
    // there.
    ScreenState& screen = game.Screen;
    screen.Stage = kStageIntroduce;
    screen.StageTimer = 0;
    screen.Winner = start.winner;
    screen.KnockOut = 0;
    screen.TitleCursor = start.titleCursor;
    game.Settings.Mode = start.mode;
    game.Settings.FrameDelay = start.frameDelay;
    game.Settings.MusicOn = start.musicOn;
    game.Training = start.training;
    game.Cursor = crNone;
    game.RandomState = start.randomState;
    return game;
}

FightOpening DescribeStart(const Game& game) {
    FightOpening start;
    start.mode = game.Settings.Mode;
    for (int s = 0; s < 2; ++s) {
        // The equipped machine and the ladder position are two different ids: one is read from
        // Machine, the other from Player.
        start.machines[s] = game.Seats[s].Machine.MachineId;
        start.ladder[s] = game.Seats[s].Player.MachineId;
        start.input[s] = game.Seats[s].Input;
    }
    start.winner = game.Screen.Winner;
    start.titleCursor = game.Screen.TitleCursor;
    start.frameDelay = game.Settings.FrameDelay;
    start.musicOn = game.Settings.MusicOn;
    start.randomState = game.RandomState;
    start.training = game.Training;
    return start;
}

bool IsStartOfFight(const Game& game) {
    // The cheap stage test runs first, so a game at any other stage or timer is never described or
    // rebuilt.
    if (game.Screen.Stage != kStageIntroduce || game.Screen.StageTimer != 0) return false;
    const FightOpening start = DescribeStart(game);
    // StartOfFight requires a fault-free opening, so a game holding unreachable values is refused
    // here instead.
    if (!StartFault(start).empty()) return false;
    const Game rebuilt = StartOfFight(start);
    // Comparing whole bytes means every field the opening does not carry must equal exactly what
    // NewGame and the resets leave there.
    return std::memcmp(&rebuilt, &game, sizeof game) == 0;
}
