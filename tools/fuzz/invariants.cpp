#include "tools/fuzz/invariants.h"

#include <sstream>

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
    case kStageTitle: return 9;             // blink phase
    case kStageSelect: return 9;            // the tenth frame after the choice leaves
    case kStageEntrance: return 24;         // "Ready?" for 25 frames
    case kStageFight: return 3;             // counts only the frames after a knock-out
    case kStageResultBanner: return 59;     // 60 frames of result banner
    case kStageIntroduce: return 99;        // 100 frames of introduction
    default: return 199;                    // 200 frames of "You Lose..." or "Mission Complete!!"
    }
}

void CheckGame(Checker& c, const TForm1& g, std::uint8_t modeRead) {
    const std::int32_t s = g.Stage;
    c.Expect(s == kStageTitle || s == kStageSelect || IsFightStage(s) || s == kStageIntroduce ||
                 s == kStageYouLose || s == kStageMissionComplete,
             "Stage ", s, " is no stage code the screens set");
    c.Expect(g.StageTimer >= 0 && g.StageTimer <= TimerLimit(s), "StageTimer ", g.StageTimer, " in stage ", s);
    c.Expect(g.Mode <= 1, "Mode ", int(g.Mode));
    c.Expect(g.MusicOn == 0 || g.MusicOn == 1, "MusicOn ", g.MusicOn);
    c.Expect(g.FrameDelay >= 0 && g.FrameDelay <= 999, "FrameDelay ", g.FrameDelay);
    c.Expect(g.TitleCursor >= 0 && g.TitleCursor <= 2, "TitleCursor ", g.TitleCursor);
    for (int i = 0; i < 2; ++i) {
        c.Expect(g.SelectSide[i] == 1 || g.SelectSide[i] == 2, "SelectSide[", i, "] ", g.SelectSide[i]);
        c.Expect(g.SelectRow[i] >= 1 && g.SelectRow[i] <= 4, "SelectRow[", i, "] ", g.SelectRow[i]);
    }

    // A knock-out is only noted in the fight and kept through its result.
    c.Expect(g.KnockOut >= 0 && g.KnockOut <= 2, "KnockOut ", g.KnockOut);
    if (s == kStageResultBanner) c.Expect(g.KnockOut == 1 || g.KnockOut == 2, "KnockOut ", g.KnockOut, " in the result");
    if (s != kStageFight && s != kStageResultBanner) c.Expect(g.KnockOut == 0, "KnockOut ", g.KnockOut, " in stage ", s);
    if (s == kStageFight && g.KnockOut == 0) c.Expect(g.StageTimer == 0, "StageTimer ", g.StageTimer, " before a knock-out");
    c.Expect(g.Winner >= 0 && g.Winner <= 2, "Winner ", g.Winner);

    // The computer opponent's distance bands give 9 patterns, and every catalogue
    // pattern ends by its tenth step.
    c.Expect(g.CpuState == 0 || g.CpuState == 1, "CpuState ", g.CpuState);
    c.Expect(g.CpuPattern >= 0 && g.CpuPattern <= 8, "CpuPattern ", g.CpuPattern);
    c.Expect(g.CpuStep >= 0 && g.CpuStep <= 9, "CpuStep ", g.CpuStep);
    c.Expect(g.CpuTick >= 0, "CpuTick ", g.CpuTick);

    // Keys and joysticks decode to these codes, and the catalogue's patterns use
    // only codes among them. A seat's directions are decoded in every frame its
    // devices are read: the second seat's only in versus mode.
    for (int i = 0; i < 2; ++i)
        c.Expect(g.Input[i].Button >= 0 && g.Input[i].Button <= 36, "Input[", i, "].Button ", g.Input[i].Button);
    c.Expect(g.Input[0].DirX >= -1 && g.Input[0].DirX <= 1, "Input[0].DirX ", g.Input[0].DirX);
    c.Expect(g.Input[0].DirY >= 1 && g.Input[0].DirY <= 3, "Input[0].DirY ", g.Input[0].DirY);
    if (modeRead == 1) {
        c.Expect(g.Input[1].DirX >= -1 && g.Input[1].DirX <= 1, "Input[1].DirX ", g.Input[1].DirX);
        c.Expect(g.Input[1].DirY >= 1 && g.Input[1].DirY <= 3, "Input[1].DirY ", g.Input[1].DirY);
    }

    // The story opponent is always a catalogue machine.
    c.Expect(g.Player[1].MachineId >= 1 && g.Player[1].MachineId <= 13, "P2 MachineId ", g.Player[1].MachineId);
}

void CheckPlayer(Checker& c, const TForm1& g, int seat) {
    const PlayerState& p = g.Player[seat];
    const MachineData& m = g.Machine[seat];
    const char* who = seat == 0 ? "P1 " : "P2 ";

    c.Expect(p.Condition >= 2 && p.Condition <= 5, who, "Condition ", int(p.Condition));
    // Every stun takes the controls away and every recovery gives them back.
    c.Expect(p.CanAct == (p.Condition == 3 ? 1 : 0), who, "CanAct ", int(p.CanAct), " with Condition ",
             int(p.Condition));
    c.Expect(IsFlag(p.TurnFlag) && IsFlag(p.BoostFlag) && IsFlag(p.GuardFlag), who, "flags ", int(p.TurnFlag), ' ',
             int(p.BoostFlag), ' ', int(p.GuardFlag));
    c.Expect(p.CanCollide == 1, who, "CanCollide ", int(p.CanCollide));
    c.Expect(p.Facing == 0 || p.Facing == 1, who, "Facing ", p.Facing);
    c.Expect(IsFlag(p.Decided), who, "Decided ", int(p.Decided));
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
    if (!IsFightStage(g.Stage) && g.Stage != kStageIntroduce) return;
    for (int k = 0; k < 4; ++k) {
        const ArmsData& arms = g.Arms[seat * 4 + k];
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
        const ArmsData& arms = g.Arms[seat * 4 + k];
        untestedCost |= arms.FireMode == kFireSingle && arms.Ammo == kUnlimitedAmmo && arms.EnergyCost > 0;
    }
    if (!untestedCost) c.Expect(p.Energy >= 0, who, "Energy ", p.Energy, " below 0");
    // Shots only take armour away.
    c.Expect(p.Armor <= m.Armor, who, "Armor ", p.Armor, " above the machine's ", m.Armor);

    if (!IsFightStage(g.Stage)) return;
    // The bounded move keeps every machine strictly inside the field.
    c.Expect(p.PosX > 0 && p.PosX < 795 && p.PosY > 0 && p.PosY < 580, who, "at (", p.PosX, ", ", p.PosY,
             ") outside the field");
    c.Expect(p.RecoverTime >= 0 && p.RecoverCount >= 0, who, "RecoverTime ", p.RecoverTime, " RecoverCount ",
             p.RecoverCount);
}

bool IsFree(const Shot& shot) {
    return shot.PosX == 0 && shot.PosY == 0 && shot.PosX2 == 0 && shot.PosY2 == 0 && shot.Dir == 1 &&
           shot.Tick == 0 && shot.Active == 0 && shot.Visible == 0 && shot.Launched == 0 && shot.Step == 0 &&
           shot.Row == 0;
}

void CheckShots(Checker& c, const TForm1& g) {
    for (int s = 0; s < 8; ++s) {
        const ArmsData& arms = g.Arms[s];
        for (int i = 0; i < kArmsRanks; ++i) {
            for (int j = 0; j < kArmsCols; ++j) {
                const Shot& shot = g.Shots[s].Grid[i][j];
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
                if (g.Stage != kStageSelect)
                    c.Expect(used, "active shot ", s, '/', i, '/', j, " outside the weapon's ", arms.Rows, " x ",
                             arms.Cols);
                // A programme has 9 rows of 9 steps.
                c.Expect(shot.Step >= 0 && shot.Step < kArmsSteps && shot.Row >= 0 && shot.Row < kArmsRows,
                         "shot ", s, '/', i, '/', j, " at step ", shot.Step, " of row ", shot.Row);
                c.Expect(shot.Dir == 0 || shot.Dir == 1, "shot ", s, '/', i, '/', j, " Dir ", shot.Dir);
                c.Expect(shot.Tick >= 0, "shot ", s, '/', i, '/', j, " Tick ", shot.Tick);
            }
        }
        // In a fight the part of the grid a weapon does not use stays as the reset left it.
        if (!IsFightStage(g.Stage)) continue;
        for (int i = 0; i < kArmsRanks; ++i)
            for (int j = 0; j < kArmsCols; ++j)
                if (!(i < arms.Rows && j < arms.Cols))
                    c.Expect(IsFree(g.Shots[s].Grid[i][j]), "unused shot ", s, '/', i, '/', j, " was touched");
    }
}

}  // namespace

std::string BrokenInvariant(const TForm1& game, std::uint8_t modeRead) {
    Checker c;
    CheckGame(c, game, modeRead);
    CheckPlayer(c, game, 0);
    CheckPlayer(c, game, 1);
    CheckShots(c, game);
    return c.failure();
}
