#include "battle/shot_flight.h"

#include "platform/system.h"
#include "sound/sound_calls.h"

namespace {

// A boomerang homes until it is this close to its owner, and is caught by the
// owner's square of this half size.
constexpr std::int32_t kCatchReach = 20;
// Attached shots hurt this far above and below the target's own square.
constexpr std::int32_t kAttachedReach = 10;

void FlyStraight(Shot& shot, const ArmsStep& step) {
    shot.PosX += shot.Dir == 1 ? step.SpeedX : -step.SpeedX;
    shot.PosY += step.SpeedY;
}

// Rebuilt from the owner's muzzle every frame: a bar from the muzzle, or a box
// around it; a shooter that is hit loses it at once.
void Carry(Shot& shot, const ArmsData& arms, const PlayerState& owner, std::int32_t p) {
    const ArmsStep& step = ProgrammeStep(arms, p, shot.Step);
    const Muzzle muzzle = MuzzleOf(arms, p);
    const bool right = owner.Facing == 1;
    if (step.Attach == kBar) {
        shot.PosX = right ? owner.PosX + muzzle.X : owner.PosX - muzzle.X;
        shot.PosX2 = right ? shot.PosX + step.SpeedX : shot.PosX - step.SpeedX;
        shot.PosY = owner.PosY + muzzle.Y;
        shot.PosY2 = shot.PosY + step.SpeedY;
    } else if (step.Attach == kBall) {
        const std::int32_t cx = right ? owner.PosX + muzzle.X : owner.PosX - muzzle.X;
        shot.PosX = right ? cx - step.HalfW : cx + step.HalfW;
        shot.PosX2 = right ? cx + step.HalfW : cx - step.HalfW;
        shot.PosY = owner.PosY + muzzle.Y - step.HalfH;
        shot.PosY2 = owner.PosY + muzzle.Y + step.HalfH;
    }
    if (owner.Condition == kHit) EndShot(shot);
}

void Strike(Shot& shot, const ArmsData& arms, const PlayerState& target, std::uint32_t& random) {
    // A weapon without random rows strikes along row 0 rather than divide by zero.
    shot.Row = arms.RandomRows > 0 ? Random(random) % arms.RandomRows : 0;
    const ArmsStep& step = ProgrammeStep(arms, shot.Row, shot.Step);
    shot.PosX = shot.Dir == 1 ? target.PosX + step.SpeedX : target.PosX - step.SpeedX;
    shot.PosY = target.PosY + step.SpeedY;
}

void Return(Shot& shot, const ArmsStep& step, const PlayerState& owner) {
    if (shot.PosX < owner.PosX - kCatchReach)
        shot.PosX += step.SpeedX;
    else if (shot.PosX > owner.PosX + kCatchReach)
        shot.PosX -= step.SpeedX;
    if (shot.PosY < owner.PosY - kCatchReach)
        shot.PosY += step.SpeedY;
    else if (shot.PosY > owner.PosY + kCatchReach)
        shot.PosY -= step.SpeedY;
    const Box catcher = BoxAround(owner.PosX, owner.PosY, kCatchReach, kCatchReach);
    // Caught: the next launch sets Row and Tick again.
    if (Overlap(BoxAround(shot.PosX, shot.PosY, step.HalfW, step.HalfH), catcher)) FreeShot(shot);
}

// Raises the knock-back toward the push direction to at least k, never lowers it.
void Knock(std::int32_t& knockVelX, bool rightward, std::int32_t k) {
    if (rightward) {
        if (knockVelX < k) knockVelX = k;
    } else if (knockVelX > -k) {
        knockVelX = -k;
    }
}

}  // namespace

void ArmsMove(Shot& shot, const ArmsData& arms, const PlayerState& owner, const PlayerState& target,
              const MachineData& targetMachine, std::int32_t j, std::uint32_t& random) {
    if (shot.Active != 1) return;
    const ArmsStep& column = ProgrammeStep(arms, j, shot.Step);
    switch (column.MoveType) {
    case kStraight:
    case kTethered:
        FlyStraight(shot, column);
        break;
    case kHoming:
        shot.PosX += shot.Dir == 1 ? column.SpeedX : -column.SpeedX;
        if (target.PosY - targetMachine.HitSize > shot.PosY)
            shot.PosY += column.SpeedY;
        else if (target.PosY + targetMachine.HitSize < shot.PosY)
            shot.PosY -= column.SpeedY;
        break;
    case kCarried:
        Carry(shot, arms, owner, j);
        break;
    case kCarriedRow:
        Carry(shot, arms, owner, shot.Row);
        break;
    case kStrike:
        Strike(shot, arms, target, random);
        break;
    case kRowStraight:
        FlyStraight(shot, ProgrammeStep(arms, shot.Row, shot.Step));
        break;
    case kReturn:
        Return(shot, column, owner);
        break;
    default:
        break;
    }
}

Box ShotBox(const Shot& shot, const ArmsData& arms, const PlayerState& owner, const MachineData& targetMachine,
            std::int32_t j) {
    const ArmsStep& own = ProgrammeStep(arms, shot.Row, shot.Step);
    if (own.MoveType == kCarried || ProgrammeStep(arms, j, 0).MoveType == kCarriedRow) {
        const std::int32_t reach = targetMachine.HitSize + kAttachedReach;
        const bool right = owner.Facing == 1;
        return {right ? shot.PosX : shot.PosX2, owner.PosY - reach, right ? shot.PosX2 : shot.PosX, owner.PosY + reach};
    }
    const ArmsStep& shape =
        own.MoveType == kStrike || own.MoveType == kRowStraight ? own : ProgrammeStep(arms, j, shot.Step);
    return BoxAround(shot.PosX, shot.PosY, shape.HalfW, shape.HalfH);
}

bool ShotArmed(const Shot& shot, const ArmsData& arms, std::int32_t j) {
    return shot.Active == 1 && shot.Launched == 1 && ProgrammeStep(arms, j, shot.Step).CanHit == 1;
}

Box ShotTargetBox(const PlayerState& target, const MachineData& targetMachine) {
    return BoxAround(target.PosX, target.PosY, targetMachine.HitSize, targetMachine.HitSize);
}

bool ArmsHit(Shot& shot, const ArmsData& arms, const PlayerState& owner, PlayerState& target,
             const MachineData& targetMachine, std::int32_t j, platform::AudioDevice& audio) {
    if (!ShotArmed(shot, arms, j) ||
        !Overlap(ShotBox(shot, arms, owner, targetMachine, j), ShotTargetBox(target, targetMachine)))
        return false;
    const ArmsStep& column = ProgrammeStep(arms, j, shot.Step);

    PlayHitSound(audio, arms.HitSound);
    target.Condition = kHit;
    target.CanAct = 0;
    target.RecoverTime += column.Stun;
    if (arms.KnockMode == 1)
        Knock(target.KnockVelX, shot.Dir == 1, column.Knock);
    else if (arms.KnockMode == 0)
        Knock(target.KnockVelX, shot.PosX < target.PosX, column.Knock);
    shot.Visible = arms.HideOnHit == 1 ? 0 : 1;
    shot.Launched = arms.DisarmOnHit == 1 ? 0 : 1;

    // Carried weapons and unguarded hits take their damage from the shot's own
    // row; a guard meets the column's row, at a quarter.
    const bool carried =
        ProgrammeStep(arms, 0, 0).MoveType == kCarried || ProgrammeStep(arms, j, 0).MoveType == kCarriedRow;
    const bool guarded = target.GuardFlag == 1;
    const std::int32_t row = carried || !guarded ? shot.Row : j;
    const std::int32_t damage = ProgrammeStep(arms, row, shot.Step).Damage;
    target.Armor -= guarded ? damage / 4 : damage;
    return true;
}
