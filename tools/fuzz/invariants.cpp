#include "tools/fuzz/invariants.h"

#include <sstream>

#include "platform/canvas.h"
#include "screens/screen_rules.h"

namespace {

// Collects the first broken rule with the values that broke it.
class Checker {
public:
    template <typename... Values>
    void Expect(bool holds, const Values&... what) {
        if (holds || !failure_.empty()) return;
        std::ostringstream text;
        (text << ... << what);
        failure_ = text.str();
    }
    std::string failure() const { return failure_; }

private:
    std::string failure_;
};

bool IsFightStage(std::int32_t stage) {
    return stage == kStageEntrance || stage == kStageFight || stage == kStageResultBanner;
}

bool IsFlag(std::uint8_t value) { return value == 0 || value == 1; }

// How long each screen can last before it hands over; the timer is 0 again
// whenever the stage changes.
std::int32_t TimerLimit(std::int32_t stage) {
    switch (stage) {
    case kStageTitle:
        return 9;  // blink phase
    case kStageSelect:
        return 9;  // the tenth frame after the choice leaves
    case kStageEntrance:
        return 24;  // "Ready?" for 25 frames
    case kStageFight:
        return 3;  // counts only the frames after a knock-out
    case kStageResultBanner:
        return 59;  // 60 frames of result banner
    case kStageIntroduce:
        return 99;  // 100 frames of introduction
    default:
        return 199;  // 200 frames of "You Lose..." or "Mission Complete!!"
    }
}

void CheckGame(Checker& c, const Game& g, GameMode modeRead) {
    const std::int32_t s = g.Screen.Stage;
    c.Expect(s == kStageTitle || s == kStageSelect || IsFightStage(s) || s == kStageIntroduce || s == kStageYouLose ||
                 s == kStageMissionComplete,
             "Stage ", s, " is no stage code the screens set");
    c.Expect(g.Screen.StageTimer >= 0 && g.Screen.StageTimer <= TimerLimit(s), "StageTimer ", g.Screen.StageTimer,
             " in stage ", s);
    c.Expect(g.Settings.Mode == kWarField || g.Settings.Mode == kVersus || g.Settings.Mode == kTraining, "Mode ",
             int(g.Settings.Mode));
    c.Expect(g.Settings.MusicOn == 0 || g.Settings.MusicOn == 1, "MusicOn ", g.Settings.MusicOn);
    c.Expect(g.Settings.FrameDelay >= 0 && g.Settings.FrameDelay <= 999, "FrameDelay ", g.Settings.FrameDelay);
    c.Expect(g.Screen.TitleCursor >= 0 && g.Screen.TitleCursor <= kTitleTrainingRow, "TitleCursor ",
             g.Screen.TitleCursor);
    for (int i = 0; i < 2; ++i) {
        c.Expect(g.Screen.SelectSide[i] == 1 || g.Screen.SelectSide[i] == 2, "SelectSide[", i, "] ",
                 g.Screen.SelectSide[i]);
        c.Expect(g.Screen.SelectRow[i] >= 1 && g.Screen.SelectRow[i] <= 4, "SelectRow[", i, "] ",
                 g.Screen.SelectRow[i]);
    }

    // A knock-out is only noted in the fight and kept through its result.
    c.Expect(g.Screen.KnockOut >= 0 && g.Screen.KnockOut <= 2, "KnockOut ", g.Screen.KnockOut);
    if (s == kStageResultBanner)
        c.Expect(g.Screen.KnockOut == 1 || g.Screen.KnockOut == 2, "KnockOut ", g.Screen.KnockOut, " in the result");
    if (s != kStageFight && s != kStageResultBanner)
        c.Expect(g.Screen.KnockOut == 0, "KnockOut ", g.Screen.KnockOut, " in stage ", s);
    if (s == kStageFight && g.Screen.KnockOut == 0)
        c.Expect(g.Screen.StageTimer == 0, "StageTimer ", g.Screen.StageTimer, " before a knock-out");
    c.Expect(g.Screen.Winner >= 0 && g.Screen.Winner <= 2, "Winner ", g.Screen.Winner);

    // The computer opponent's distance bands give 9 patterns, and every catalogue
    // pattern ends by its tenth step.
    c.Expect(g.Cpu.CpuState == 0 || g.Cpu.CpuState == 1, "CpuState ", g.Cpu.CpuState);
    c.Expect(g.Cpu.CpuPattern >= 0 && g.Cpu.CpuPattern <= 8, "CpuPattern ", g.Cpu.CpuPattern);
    c.Expect(g.Cpu.CpuStep >= 0 && g.Cpu.CpuStep <= 9, "CpuStep ", g.Cpu.CpuStep);
    c.Expect(g.Cpu.CpuTick >= 0, "CpuTick ", g.Cpu.CpuTick);

    // Keys and joysticks decode to these codes, and the catalogue's patterns use
    // only codes among them. A seat's directions are decoded in every frame its
    // devices are read: the second seat's only in versus mode, and in the
    // training room's fight, where the dummy takes the seat.
    for (int i = 0; i < 2; ++i)
        c.Expect(g.Seats[i].Input.Button >= 0 && g.Seats[i].Input.Button <= 36, "Input[", i, "].Button ",
                 g.Seats[i].Input.Button);
    c.Expect(g.Seats[0].Input.DirX >= -1 && g.Seats[0].Input.DirX <= 1, "Input[0].DirX ", g.Seats[0].Input.DirX);
    c.Expect(g.Seats[0].Input.DirY >= 1 && g.Seats[0].Input.DirY <= 3, "Input[0].DirY ", g.Seats[0].Input.DirY);
    if (modeRead == kVersus || (modeRead == kTraining && IsFightStage(g.Screen.Stage))) {
        c.Expect(g.Seats[1].Input.DirX >= -1 && g.Seats[1].Input.DirX <= 1, "Input[1].DirX ", g.Seats[1].Input.DirX);
        c.Expect(g.Seats[1].Input.DirY >= 1 && g.Seats[1].Input.DirY <= 3, "Input[1].DirY ", g.Seats[1].Input.DirY);
    }

    // The story opponent is always a catalogue machine.
    c.Expect(g.Seats[1].Player.MachineId >= 1 && g.Seats[1].Player.MachineId <= 13, "P2 MachineId ",
             g.Seats[1].Player.MachineId);
}

// The training room's fight has no end, and its options stay within their menus.
void CheckTraining(Checker& c, const Game& g) {
    const TrainingState& t = g.Training;
    c.Expect(t.Dummy < kDummyModes && IsFlag(t.Refill) && IsFlag(t.Numbers) && IsFlag(t.Hitboxes) &&
                 IsFlag(t.MenuOpen) && t.Place < kResetPlaces && t.PlaybackSlot <= kPlaybackRandom,
             "training options ", int(t.Dummy), ' ', int(t.Refill), ' ', int(t.Numbers), ' ', int(t.Hitboxes), ' ',
             int(t.MenuOpen), ' ', int(t.Place), ' ', int(t.PlaybackSlot));
    c.Expect(t.ModeBefore == kWarField || t.ModeBefore == kVersus, "training's title mode ", int(t.ModeBefore));
    c.Expect(t.MenuRow >= 0 && t.MenuRow < kTrainingMenuRows, "training MenuRow ", t.MenuRow);
    c.Expect(t.RecordSlot >= 0 && t.RecordSlot <= kTakeSlots && t.RecordFrames >= 0 && t.RecordFrames <= kLongestTake,
             "training take ", t.RecordSlot, ' ', t.RecordFrames);
    c.Expect(t.Readout.Seat >= 0 && t.Readout.Seat <= 2 && t.Readout.Weapon >= 0 && t.Readout.Weapon <= 4,
             "training readout of seat ", t.Readout.Seat, " weapon ", t.Readout.Weapon);
    if (g.Settings.Mode != kTraining) return;
    c.Expect(g.Screen.Stage != kStageResultBanner && g.Screen.KnockOut == 0, "a training fight ended");
    if (g.Screen.Stage == kStageFight)
        for (const Seat& seat : g.Seats)
            c.Expect(seat.Player.Armor >= 1, "a machine in training down to armour ", seat.Player.Armor);
}

void CheckPlayer(Checker& c, const Game& g, int seat) {
    const PlayerState& p = g.Seats[seat].Player;
    const MachineData& m = g.Seats[seat].Machine;
    const char* who = seat == 0 ? "P1 " : "P2 ";

    c.Expect(p.Condition >= kHit && p.Condition <= kLunge, who, "Condition ", int(p.Condition));
    // Every stun takes the controls away and every recovery gives them back.
    c.Expect(p.CanAct == (p.Condition == kNormal ? 1 : 0), who, "CanAct ", int(p.CanAct), " with Condition ",
             int(p.Condition));
    c.Expect(IsFlag(p.TurnFlag) && IsFlag(p.BoostFlag) && IsFlag(p.GuardFlag), who, "flags ", int(p.TurnFlag), ' ',
             int(p.BoostFlag), ' ', int(p.GuardFlag));
    c.Expect(p.CanCollide == 1, who, "CanCollide ", int(p.CanCollide));
    c.Expect(p.Facing == 0 || p.Facing == 1, who, "Facing ", p.Facing);
    // In training player 1 chooses both machines: it stands decided with its confirm still held
    // (2) until it lets go, so that one press does not choose the dummy too.
    const bool holdingConfirm = seat == 0 && g.Settings.Mode == kTraining && g.Screen.Stage == kStageSelect;
    c.Expect(IsFlag(p.Decided) || (holdingConfirm && p.Decided == 2), who, "Decided ", int(p.Decided));
    c.Expect(p.PlayerNo == seat + 1, who, "PlayerNo ", p.PlayerNo);
    c.Expect(p.ChargeCount >= 0, who, "ChargeCount ", p.ChargeCount);
    // Holding one weapon's button zeroes the other three counters.
    int running = 0;
    for (int k = 0; k < 4; ++k) {
        c.Expect(p.TriggerCount[k] >= 0, who, "TriggerCount[", k, "] ", p.TriggerCount[k]);
        running += p.TriggerCount[k] != 0;
    }
    c.Expect(running <= 1, who, running, " trigger counters running at once");

    // Between the fight reset and the end of the fight the seat's loadout is fixed,
    // so its figures are bounded by it.
    if (!IsFightStage(g.Screen.Stage) && g.Screen.Stage != kStageIntroduce) return;
    for (int k = 0; k < 4; ++k) {
        const ArmsData& arms = g.Seats[seat].Arms[k];
        if (arms.Ammo == kUnlimitedAmmo)
            c.Expect(p.Ammo[k] == kUnlimitedAmmo, who, "unlimited Ammo[", k, "] became ", p.Ammo[k]);
        else
            c.Expect(p.Ammo[k] >= 0 && p.Ammo[k] <= arms.Ammo, who, "Ammo[", k, "] ", p.Ammo[k], " of ", arms.Ammo);
    }
    // Energy refills only up to the machine's gauge; it goes below 0 only when a
    // single-shot weapon with unlimited ammunition is paid for with energy untested.
    c.Expect(p.Energy <= m.Energy, who, "Energy ", p.Energy, " above the gauge ", m.Energy);
    bool untestedCost = false;
    for (int k = 0; k < 4; ++k) {
        const ArmsData& arms = g.Seats[seat].Arms[k];
        untestedCost |= arms.FireMode == kFireSingle && arms.Ammo == kUnlimitedAmmo && arms.EnergyCost > 0;
    }
    if (!untestedCost) c.Expect(p.Energy >= 0, who, "Energy ", p.Energy, " below 0");
    // Shots only take armour away.
    c.Expect(p.Armor <= m.Armor, who, "Armor ", p.Armor, " above the machine's ", m.Armor);

    if (!IsFightStage(g.Screen.Stage)) return;
    // The bounded move keeps every machine strictly inside the field.
    c.Expect(p.PosX > 0 && p.PosX < kScreenWidth && p.PosY > 0 && p.PosY < kScreenHeight, who, "at (", p.PosX, ", ",
             p.PosY, ") outside the field");
    c.Expect(p.RecoverTime >= 0 && p.RecoverCount >= 0, who, "RecoverTime ", p.RecoverTime, " RecoverCount ",
             p.RecoverCount);
}

bool IsFree(const Shot& shot) {
    return shot.PosX == 0 && shot.PosY == 0 && shot.PosX2 == 0 && shot.PosY2 == 0 && shot.Dir == 1 && shot.Tick == 0 &&
           shot.Active == 0 && shot.Visible == 0 && shot.Launched == 0 && shot.Step == 0 && shot.Row == 0;
}

void CheckShots(Checker& c, const Game& g) {
    for (int s = 0; s < 8; ++s) {
        const Seat& seat = g.Seats[s / 4];
        const ArmsData& arms = seat.Arms[s % 4];
        const ArmsState& grid = seat.Shots[s % 4];
        for (int i = 0; i < kArmsRanks; ++i) {
            for (int j = 0; j < kArmsCols; ++j) {
                const Shot& shot = grid.Grid[i][j];
                const bool used = i < arms.Rows && j < arms.Cols;
                c.Expect(IsFlag(shot.Active) && IsFlag(shot.Visible) && IsFlag(shot.Launched), "shot ", s, '/', i, '/',
                         j, " flags ", int(shot.Active), ' ', int(shot.Visible), ' ', int(shot.Launched));
                // Only a launch or a press takes a record; every ending frees all of it.
                if (!shot.Active)
                    c.Expect(!shot.Visible && !shot.Launched && shot.Step == 0, "free shot ", s, '/', i, '/', j,
                             " Visible ", int(shot.Visible), " Launched ", int(shot.Launched), " Step ", shot.Step);
                if (!shot.Active) continue;
                // A weapon uses only its own rows and columns of the grid. After a
                // versus fight the shots stay until the next fight's reset, while the
                // select screen already changes the weapons.
                if (g.Screen.Stage != kStageSelect)
                    c.Expect(used, "active shot ", s, '/', i, '/', j, " outside the weapon's ", arms.Rows, " x ",
                             arms.Cols);
                // A programme has 9 rows of 9 steps.
                c.Expect(shot.Step >= 0 && shot.Step < kArmsSteps && shot.Row >= 0 && shot.Row < kArmsRows, "shot ", s,
                         '/', i, '/', j, " at step ", shot.Step, " of row ", shot.Row);
                c.Expect(shot.Dir == 0 || shot.Dir == 1, "shot ", s, '/', i, '/', j, " Dir ", shot.Dir);
                c.Expect(shot.Tick >= 0, "shot ", s, '/', i, '/', j, " Tick ", shot.Tick);
            }
        }
        // In a fight the part of the grid a weapon does not use stays as the reset left it.
        if (!IsFightStage(g.Screen.Stage)) continue;
        for (int i = 0; i < kArmsRanks; ++i)
            for (int j = 0; j < kArmsCols; ++j)
                if (!(i < arms.Rows && j < arms.Cols))
                    c.Expect(IsFree(grid.Grid[i][j]), "unused shot ", s, '/', i, '/', j, " was touched");
    }
}

}  // namespace

std::string BrokenInvariant(const Game& game, GameMode modeRead) {
    Checker c;
    CheckGame(c, game, modeRead);
    CheckTraining(c, game);
    CheckPlayer(c, game, 0);
    CheckPlayer(c, game, 1);
    CheckShots(c, game);
    return c.failure();
}
