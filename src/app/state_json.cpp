/*
 * Builds the JSON snapshot of a TForm1 after a given frame. It holds the form's stage, timer,
 * computer-player, selection and setting fields, both machines, the eight equipped weapons, and
 * the shots in flight. Machines use their own JSON conversion without CpuPatterns. Weapons keep
 * eight of their fields. Shots list only the active ones, each tagged with its place in the grid.
 */
#include "app/state_json.h"

#include "app/record_json.h"

namespace {

constexpr int kEquippedSlots = 8;  // four weapons for each seat

nlohmann::json EquippedMachine(const MachineData& machine) {
    nlohmann::json j = machine;
    // Each machine's own conversion is kept whole except this key.
    j.erase("CpuPatterns");
    return j;
}

nlohmann::json EquippedArms(const ArmsData& arms) {
    return {{"NameCode", arms.NameCode}, {"Ammo", arms.Ammo},           {"FireMode", arms.FireMode},
            {"Rows", arms.Rows},         {"Cols", arms.Cols},           {"EnergyCost", arms.EnergyCost},
            {"SoundCode", arms.SoundCode}, {"HitSound", arms.HitSound}};
}

nlohmann::json ActiveShots(const ArmsState& state) {
    nlohmann::json shots = nlohmann::json::array();
    for (int rank = 0; rank < kArmsRanks; ++rank)
        for (int col = 0; col < kArmsCols; ++col) {
            const Shot& shot = state.Grid[rank][col];
            // Only Active == 1 is listed; any other value leaves the shot out.
            if (shot.Active != 1) continue;
            nlohmann::json j = shot;
            // rank and col give the shot's place in the Grid, since the list drops the empty
            // cells.
            j["rank"] = rank;
            j["col"] = col;
            shots.push_back(std::move(j));
        }
    return shots;
}

}  // namespace

nlohmann::json StateJson(const TForm1& form, int frame) {
    nlohmann::json arms = nlohmann::json::array();
    nlohmann::json shots = nlohmann::json::array();
    // Each slot adds one entry to both arrays, so Arms[i] and Shots[i] describe the same weapon.
    for (int slot = 0; slot < kEquippedSlots; ++slot) {
        arms.push_back(EquippedArms(form.Arms[slot]));
        shots.push_back(ActiveShots(form.Shots[slot]));
    }
    return {
        {"frame", frame},
        {"Stage", form.Stage},
        {"StageTimer", form.StageTimer},
        {"Winner", form.Winner},
        {"KnockOut", form.KnockOut},
        {"CpuState", form.CpuState},
        {"CpuTick", form.CpuTick},
        {"CpuPattern", form.CpuPattern},
        {"CpuStep", form.CpuStep},
        {"SelectSide", form.SelectSide},
        {"SelectRow", form.SelectRow},
        {"Mode", form.Mode},
        {"FrameDelay", form.FrameDelay},
        {"MusicOn", form.MusicOn},
        {"TitleCursor", form.TitleCursor},
        {"Input", form.Input},
        {"Player", form.Player},
        {"Machine", {EquippedMachine(form.Machine[0]), EquippedMachine(form.Machine[1])}},
        {"Arms", std::move(arms)},
        {"Shots", std::move(shots)},
        {"Cursor", form.Cursor == crArrow ? "arrow" : "none"},
        {"Music", {{"file", form.Oto.FileName}, {"mode", int(form.Oto.Mode())}}},
    };
}
