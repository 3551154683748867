#include "training/hit_readout.h"

namespace {

constexpr std::int32_t kCollision = 4;  // the readout's weapon for the machines' collision

// The attacker's weapon that did the most this frame; the collision when none hit.
std::int32_t WeaponOf(const WeaponTally& tally, int attacker) {
    std::int32_t weapon = kCollision;
    for (int k = 0; k < 4; ++k) {
        if (tally.Hits[attacker][k] == 0) continue;
        if (weapon == kCollision || tally.Damage[attacker][k] > tally.Damage[attacker][weapon]) weapon = k;
    }
    return weapon;
}

}  // namespace

SeatsBefore TakeSeatsBefore(const Game& game) {
    SeatsBefore before{};
    for (int s = 0; s < 2; ++s) {
        const PlayerState& player = game.Seats[s].Player;
        before.Armor[s] = player.Armor;
        before.RecoverTime[s] = player.RecoverTime;
        before.Condition[s] = player.Condition;
    }
    return before;
}

bool ReadHits(HitReadout& readout, const SeatsBefore& before, const Game& game, const WeaponTally& tally) {
    bool anyHit = false;
    // The dummy's seat last, so that when both are hit in one frame the numbers
    // show what player 1 did.
    for (int s = 0; s < 2; ++s) {
        const PlayerState& target = game.Seats[s].Player;
        const int attacker = 1 - s;
        std::int32_t hits = 0;
        for (int k = 0; k < 4; ++k) hits += tally.Hits[attacker][k];
        const std::int32_t damage = before.Armor[s] - target.Armor;
        // A recovery in the same frame takes the stun back to nothing.
        const std::int32_t stun =
            target.RecoverTime > before.RecoverTime[s] ? target.RecoverTime - before.RecoverTime[s] : 0;
        // A stun with no weapon's hit is the collision only when it left the
        // machine hit: a shot's recoil stuns its own firer too.
        const bool collided = stun > 0 && target.Condition == kHit;
        if (hits == 0 && damage <= 0 && !collided) continue;

        // A run goes on while the seat has not recovered from the hit before.
        const bool runGoesOn = readout.Seat == s + 1 && before.Condition[s] == kHit;
        readout.Seat = s + 1;
        readout.Weapon = WeaponOf(tally, attacker);
        readout.Damage = damage > 0 ? damage : 0;
        readout.Stun = stun;
        readout.Knock = target.KnockVelX;
        readout.RunDamage = (runGoesOn ? readout.RunDamage : 0) + readout.Damage;
        readout.RunHits = (runGoesOn ? readout.RunHits : 0) + (hits > 0 ? hits : 1);
        anyHit = true;
    }
    return anyHit;
}
