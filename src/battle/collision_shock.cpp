#include "battle/collision_shock.h"

#include "sound/sound_calls.h"
#include "sound/sound_names.h"

namespace {

// How the left machine L and the right machine R met, in the order the cases
// are tried: a chase from behind, a run into a standing machine, then head-on
// (or both at rest) decided by the pushes; anything else is two machines
// drifting apart.
enum Meeting { kLChasesR, kRChasesL, kLRunsIntoR, kRRunsIntoL, kLPushesHarder, kRPushesHarder, kEvenPushes, kApart };

struct Aftermath {
    std::int32_t StunL;  // added to L's RecoverTime
    std::int32_t StunR;
    bool KnockL;  // L is knocked left by R's weight
    bool KnockR;  // R is knocked right by L's weight
};

constexpr Aftermath kAftermath[] = {
    {40, 100, false, true},  // L runs into R from behind
    {100, 40, true, false},  // R runs into L from behind
    {40, 80, false, true},   // L runs into a standing R
    {80, 40, true, false},   // R runs into a standing L
    {40, 60, false, true},   // head-on or at rest, L pushes harder
    {60, 40, true, false},   // head-on or at rest, R pushes harder
    {50, 50, true, true},    // head-on or at rest, even pushes
    {0, 0, false, false},    // moving apart
};

// Weight, plus what boosting and guarding add to it.
std::int32_t Push(const PlayerState& p, const MachineData& m) {
    return m.Weight + (p.BoostFlag == 1 ? 10 : 0) + (p.GuardFlag == 1 ? 10 : 0);
}

Meeting HowTheyMet(std::int32_t vL, std::int32_t vR, std::int32_t pushL, std::int32_t pushR) {
    if (vL > 0 && vR > 0) return kLChasesR;
    if (vL < 0 && vR < 0) return kRChasesL;
    if (vL > 0 && vR == 0) return kLRunsIntoR;
    if (vL == 0 && vR < 0) return kRRunsIntoL;
    const bool headOn = vL > 0 && vR < 0;
    const bool atRest = vL == 0 && vR == 0;
    if (!headOn && !atRest) return kApart;
    if (pushL > pushR) return kLPushesHarder;
    if (pushR > pushL) return kRPushesHarder;
    return kEvenPushes;
}

}  // namespace

Box CollisionBox(const PlayerState& p, const MachineData& m) {
    return BoxAround(p.PosX, p.PosY, m.HalfWidth, m.HalfHeight);
}

bool CollideMachines(PlayerState& p1, PlayerState& p2, const MachineData& m1, const MachineData& m2,
                     platform::AudioDevice& audio) {
    if (p1.CanCollide != 1 && p2.CanCollide != 1) return false;
    if (!Overlap(CollisionBox(p1, m1), CollisionBox(p2, m2))) return false;

    PlayEffect(audio, kBombSound);
    p1.Condition = kHit;
    p1.CanAct = 0;
    p2.Condition = kHit;
    p2.CanAct = 0;
    if (p1.PosX == p2.PosX) return true;

    const bool p1Left = p1.PosX < p2.PosX;
    PlayerState& l = p1Left ? p1 : p2;
    PlayerState& r = p1Left ? p2 : p1;
    const MachineData& ml = p1Left ? m1 : m2;
    const MachineData& mr = p1Left ? m2 : m1;

    const Aftermath& a = kAftermath[HowTheyMet(l.VelX, r.VelX, Push(l, ml), Push(r, mr))];
    l.RecoverTime += a.StunL;
    r.RecoverTime += a.StunR;
    if (a.KnockL) l.KnockVelX = -mr.Weight;
    if (a.KnockR) r.KnockVelX = ml.Weight;
    return true;
}
