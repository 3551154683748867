/*
 * Builds the JSON snapshot of a game after a given frame: StateJson reads the screen, computer,
 * settings and per-seat records, and the helpers reduce a machine, a weapon and a shot grid to
 * what the snapshot shows. Seat arrays follow game.Seats in order, with four weapon entries per
 * seat, and the Training object appears only in training mode.
 */
#include "records/state_json.h"

#include "records/record_json.h"

namespace {

// Serialises the whole machine record and then drops its CpuPatterns key; erasing a key that is
// absent leaves the object unchanged.
nlohmann::json EquippedMachine(const MachineData& machine) {
    nlohmann::json j = machine;
    j.erase("CpuPatterns");
    return j;
}

// Lists the weapon's fields by hand, so a field not named here stays out of the snapshot.
nlohmann::json EquippedArms(const ArmsData& arms) {
    return {{"NameCode", arms.NameCode},   {"Ammo", arms.Ammo},        {"FireMode", arms.FireMode},
            {"Rows", arms.Rows},           {"Cols", arms.Cols},        {"EnergyCost", arms.EnergyCost},
            {"SoundCode", arms.SoundCode}, {"HitSound", arms.HitSound}};
}

// Walks the grid rank by rank, column by column, and keeps only shots whose Active is exactly 1,
// each tagged with its place: an active shot at Grid[2][5] becomes an entry with rank 2 and col 5.
// A weapon with no active shot gives an empty array.
nlohmann::json ActiveShots(const ArmsState& state) {
    nlohmann::json shots = nlohmann::json::array();
    for (int rank = 0; rank < kArmsRanks; ++rank)
        for (int col = 0; col < kArmsCols; ++col) {
            const Shot& shot = state.Grid[rank][col];
            if (shot.Active != 1) continue;
            nlohmann::json j = shot;
            j["rank"] = rank;
            j["col"] = col;
            shots.push_back(std::move(j));
        }
    return shots;
}

nlohmann::json TrainingJson(const TrainingState& t) {
    const HitReadout& r = t.Readout;
    return {
        {"Dummy", t.Dummy},
        {"Refill", t.Refill},
        {"Numbers", t.Numbers},
        {"Hitboxes", t.Hitboxes},
        {"Place", t.Place},
        {"PlaybackSlot", t.PlaybackSlot},
        {"MenuOpen", t.MenuOpen},
        {"ModeBefore", t.ModeBefore},
        {"MenuRow", t.MenuRow},
        {"Commands", t.Commands},
        {"HeldBefore", t.HeldBefore},
        {"RecordSlot", t.RecordSlot},
        {"RecordFrames", t.RecordFrames},
        {"Resets", t.Resets},
        {"QuietFrames", t.QuietFrames},
        {"Readout",
         {{"Seat", r.Seat},
          {"Weapon", r.Weapon},
          {"Damage", r.Damage},
          {"Stun", r.Stun},
          {"Knock", r.Knock},
          {"RunDamage", r.RunDamage},
          {"RunHits", r.RunHits}}},
    };
}

}  // namespace

nlohmann::json StateJson(const Game& game, const Devices& devices, int frame) {
    const ScreenState& screen = game.Screen;
    const ComputerState& cpu = game.Cpu;
    const GameSettings& settings = game.Settings;
    nlohmann::json inputs = nlohmann::json::array();
    nlohmann::json players = nlohmann::json::array();
    nlohmann::json machines = nlohmann::json::array();
    nlohmann::json arms = nlohmann::json::array();
    nlohmann::json shots = nlohmann::json::array();
    for (const Seat& seat : game.Seats) {
        inputs.push_back(seat.Input);
        players.push_back(seat.Player);
        machines.push_back(EquippedMachine(seat.Machine));
        // Weapon w of the seat at position s lands at index s*4+w of both arms and shots, e.g. the
        // second seat's third weapon at 6.
        for (int w = 0; w < 4; ++w) {
            arms.push_back(EquippedArms(seat.Arms[w]));
            shots.push_back(ActiveShots(seat.Shots[w]));
        }
    }
    // Any cursor other than crArrow reads "none"; the music mode is written as its integer value.
    nlohmann::json state = {
        {"frame", frame},
        {"Stage", screen.Stage},
        {"StageTimer", screen.StageTimer},
        {"Winner", screen.Winner},
        {"KnockOut", screen.KnockOut},
        {"CpuState", cpu.CpuState},
        {"CpuTick", cpu.CpuTick},
        {"CpuPattern", cpu.CpuPattern},
        {"CpuStep", cpu.CpuStep},
        {"SelectSide", screen.SelectSide},
        {"SelectRow", screen.SelectRow},
        {"Mode", settings.Mode},
        {"FrameDelay", settings.FrameDelay},
        {"MusicOn", settings.MusicOn},
        {"TitleCursor", screen.TitleCursor},
        {"Input", std::move(inputs)},
        {"Player", std::move(players)},
        {"Machine", std::move(machines)},
        {"Arms", std::move(arms)},
        {"Shots", std::move(shots)},
        {"Cursor", game.Cursor == crArrow ? "arrow" : "none"},
        {"Music", {{"file", devices.Music.FileName}, {"mode", int(devices.Music.Mode(devices.Audio))}}},
    };
    // Only a training run has it, so the dumps of every other run stay as they were.
    if (settings.Mode == kTraining) state["Training"] = TrainingJson(game.Training);
    return state;
}
