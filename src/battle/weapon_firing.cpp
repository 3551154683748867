#include "battle/weapon_firing.h"

#include "sound/sound_calls.h"

namespace {

// A charge held for more than this many frames launches the stronger row.
constexpr std::int32_t kFullCharge = 20;

bool Carried(std::int32_t moveType) { return moveType == kCarried || moveType == kCarriedRow; }

// Puts the shot at the muzzle of programme row r on the side the owner faces,
// and stuns the owner for the weapon's firing lag.
void Launch(Shot& shot, const ArmsData& arms, PlayerState& owner, std::int32_t r) {
    const Muzzle muzzle = MuzzleOf(arms, r);
    if (owner.Facing == 1) {
        shot.PosX = owner.PosX + muzzle.X;
        shot.Dir = 1;
    } else {
        shot.PosX = owner.PosX - muzzle.X;
        shot.Dir = 0;
    }
    shot.PosY = owner.PosY + muzzle.Y;

    const std::int32_t firstMove = ProgrammeStep(arms, r, 0).MoveType;
    const bool volley = arms.FireMode == kFireVolley;
    if (!volley && Carried(firstMove)) {
        owner.DashSpeed = owner.Facing == 1 ? arms.DashSpeed : -arms.DashSpeed;
        owner.VelX = owner.DashSpeed;
    }

    owner.RecoverTime += arms.FireLag;
    owner.CanAct = 0;
    const bool lunge = arms.FireMode == kFireEnergy ? firstMove == kCarried : Carried(firstMove);
    owner.Condition = !volley && lunge ? kLunge : kRecoil;
}

void Arm(Shot& shot) {
    shot.Active = 1;
    shot.Visible = 1;
    shot.Launched = 1;
    shot.Row = 0;
}

void FireSingle(Shot& shot, std::int32_t& trigger, const ArmsData& arms, PlayerState& owner, std::int32_t j,
                std::int32_t slot, platform::AudioDevice& audio) {
    if (trigger != 1 || shot.Active != 0 || owner.Ammo[slot] == 0) return;
    Arm(shot);
    trigger = 2;  // later grid positions of this frame stay put
    if (arms.Ammo == kUnlimitedAmmo)
        owner.Energy -= arms.EnergyCost;
    else
        owner.Ammo[slot] -= 1;
    PlayFiringSound(audio, arms.SoundCode);
    Launch(shot, arms, owner, j);
    shot.Tick = 0;
    shot.Step = 0;
}

// Press, hold and release are tested in this order in the same call, so the
// press frame already counts as one frame of charge.
void FireCharge(Shot& shot, std::int32_t& trigger, const ArmsData& arms, PlayerState& owner,
                platform::AudioDevice& audio) {
    if (trigger == 1 && shot.Active == 0 && shot.Launched == 0) {
        trigger = 2;
        shot.Step = 0;
        shot.Active = 1;
        shot.Visible = 1;
        shot.Tick = 0;
        owner.ChargeCount = 0;
        shot.Row = 0;
    }
    if (trigger > 1 && shot.Active == 1 && shot.Launched == 0) owner.ChargeCount += 1;
    if (trigger == 0 && shot.Active == 1 && owner.ChargeCount > 0 && arms.Ammo != 0) {
        shot.Row = owner.ChargeCount > kFullCharge ? 1 : 0;
        shot.Step = 1;
        shot.Tick = 0;
        owner.ChargeCount = 0;
        shot.Launched = 1;
        PlayFiringSound(audio, arms.SoundCode);
        Launch(shot, arms, owner, shot.Row);
    }
}

// A volley ends, and sounds, with its last column; a volley short of ammunition
// leaves the trigger at 1.
void FireVolley(Shot& shot, std::int32_t& trigger, const ArmsData& arms, PlayerState& owner, std::int32_t j,
                std::int32_t slot, platform::AudioDevice& audio) {
    if (trigger != 1 || shot.Active != 0 || owner.Ammo[slot] == 0) return;
    Arm(shot);
    if (j == arms.Cols - 1) {
        trigger = 2;
        PlayFiringSound(audio, arms.SoundCode);
    }
    if (arms.Ammo != kUnlimitedAmmo) owner.Ammo[slot] -= 1;
    Launch(shot, arms, owner, j);
    shot.Tick = 0;
    shot.Step = 0;
}

void FireEnergy(Shot& shot, std::int32_t& trigger, const ArmsData& arms, PlayerState& owner, std::int32_t j,
                platform::AudioDevice& audio) {
    if (trigger != 1 || shot.Active != 0 || owner.Energy - arms.EnergyCost < 0) return;
    Arm(shot);
    trigger = 2;
    owner.Energy -= arms.EnergyCost;
    PlayFiringSound(audio, arms.SoundCode);
    Launch(shot, arms, owner, j);
    shot.Tick = 0;
    shot.Step = 0;
}

}  // namespace

void ArmsFire(Shot& shot, std::int32_t& trigger, const ArmsData& arms, PlayerState& owner, std::int32_t j,
              std::int32_t slot, platform::AudioDevice& audio) {
    switch (arms.FireMode) {
    case kFireSingle:
        FireSingle(shot, trigger, arms, owner, j, slot, audio);
        break;
    case kFireCharge:
        FireCharge(shot, trigger, arms, owner, audio);
        break;
    case kFireVolley:
        FireVolley(shot, trigger, arms, owner, j, slot, audio);
        break;
    case kFireEnergy:
        FireEnergy(shot, trigger, arms, owner, j, audio);
        break;
    default:
        break;
    }
}

void AgeShot(Shot& shot, const ArmsData& arms, std::int32_t j) {
    if (shot.Active != 1) return;

    if (arms.FireMode == kFireCharge) {
        const ArmsStep& step = ProgrammeStep(arms, shot.Row, shot.Step);
        if (step.StepFrames != kUntilReleased) shot.Tick += 1;
        if (step.StepFrames <= shot.Tick) {
            if (step.StepNext == 0) {
                EndShot(shot);
            } else {
                shot.Step += 1;
                shot.Tick = 0;
            }
        }
        return;
    }

    shot.Tick += 1;
    // Shots that pick their own row at launch or in flight age along it; the
    // others along their column's row.
    const std::int32_t own = ProgrammeStep(arms, shot.Row, shot.Step).MoveType;
    const std::int32_t row = own == kStrike || own == kRowStraight ? shot.Row : j;
    const ArmsStep& step = ProgrammeStep(arms, row, shot.Step);
    if (step.StepFrames <= shot.Tick) {
        if (step.StepNext == 0) {
            // Tick is left as it was: the next launch sets it.
            FreeShot(shot);
            shot.Row = 0;
        } else {
            shot.Step += 1;
            shot.Tick = 0;
        }
    }
}
