#include "tools/fuzz/random_play.h"

#include "data/game.h"
#include "platform/seat_keys.h"

namespace {

// Indexes into a seat's button keys (buttons 1, 4, 7, 2, 3, 5, 6: guard, boost, turn, weapons 1..4).
constexpr int kGuardKey = 0;  // also the confirm button of the menus
constexpr int kWeaponKeys[4] = {3, 4, 5, 6};

// Axis values at and around the ends and the centre, where decoding changes.
constexpr std::uint32_t kEdgeAxes[] = {0, 1, 32767, 32768, 32769, 65534, 65535};

}  // namespace

std::uint64_t FuzzRandom::Next() {
    // splitmix64: small, fast, and the same sequence on every platform.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t RandomPlay::Axis() {
    if (random_.OneIn(3)) return random_.Below(65536);
    return kEdgeAxes[random_.Below(std::size(kEdgeAxes))];
}

std::uint32_t RandomPlay::Buttons() {
    switch (random_.Below(10)) {
    case 0:
    case 1:
    case 2:
        return 0;
    case 3:
    case 4:
    case 5:
        return 1u << random_.Below(8);  // one button; bit 0 confirms the menus
    case 6:
    case 7:
        return (1u << random_.Below(8)) | (1u << random_.Below(8));
    case 8:
        return random_.Below(256);
    default:
        return std::uint32_t(random_.Next());  // bits beyond button 8 too
    }
}

JOYINFO RandomPlay::JoySample() {
    return JOYINFO{Axis(), Axis(), 0, Buttons()};  // a script has no third axis
}

void RandomPlay::HoldSeatKeys(int seat, const PlayView& view) {
    const SeatKeys& keys = kSeatKeys[seat];
    KeySet& held = current_.keys;

    // In a fight, now and then play like someone who means it: line up with the
    // other machine and tap a weapon, so fights end and stories move on. Against
    // the computer the first seat does so most of the time, or stories end early.
    const bool story = view.mode == kWarField && seat == 0;
    if (view.stage == kStageFight && (story ? !random_.OneIn(3) : random_.OneIn(3))) {
        const int myY = seat == 0 ? view.p1Y : view.p2Y, otherY = seat == 0 ? view.p2Y : view.p1Y;
        const int myX = seat == 0 ? view.p1X : view.p2X, otherX = seat == 0 ? view.p2X : view.p1X;
        if (myY > otherY + 16) held.set(keys.up);
        if (myY < otherY - 16) held.set(keys.down);
        if (random_.OneIn(2)) held.set(myX < otherX ? keys.left : keys.right);
        held.set(keys.buttons[random_.OneIn(3) ? kGuardKey : kWeaponKeys[random_.Below(4)]]);
        return;
    }

    for (unsigned key : {keys.left, keys.right, keys.up, keys.down})
        if (random_.OneIn(4)) held.set(key);
    switch (random_.Below(8)) {
    case 0:
    case 1:
    case 2:
        break;  // no button
    case 3:
    case 4:
        held.set(keys.buttons[kGuardKey]);
        if (random_.OneIn(3)) held.set(keys.buttons[1 + random_.Below(6)]);
        break;
    case 5:
    case 6:
        held.set(keys.buttons[1 + random_.Below(6)]);
        break;
    default:
        for (unsigned key : keys.buttons)
            if (random_.OneIn(3)) held.set(key);
    }
}

void RandomPlay::StartBurst(const PlayView& view) {
    for (unsigned id = 0; id < 2; ++id) {
        bool changed = false;
        if (random_.OneIn(40)) {
            current_.joyPresent[id] = !current_.joyPresent[id];
            if (current_.joyPresent[id]) current_.joySample[id] = JoySample();
            ++joystickChanges;
            changed = true;
        } else if (current_.joyPresent[id] && random_.OneIn(2)) {
            current_.joySample[id] = JoySample();
            changed = true;
        }
        if (!changed) continue;
        WriteJoystick(script_, id, current_.joyPresent[id], current_.joySample[id]);
    }

    current_.keys.reset();
    HoldSeatKeys(0, view);
    HoldSeatKeys(1, view);
    if (random_.OneIn(10))
        for (std::uint32_t n = 1 + random_.Below(3); n > 0; --n) current_.keys.set(random_.Below(256));

    const std::uint32_t kind = random_.Below(20);
    left_ = 1 + int(kind < 14 ? random_.Below(6) : kind < 19 ? random_.Below(40) : random_.Below(300));

    WriteHold(script_, left_, current_.keys);
    script_.flush();
}

void RandomPlay::NextFrame(const PlayView& view, InputFrame& frame) {
    if (left_ == 0) StartBurst(view);
    --left_;
    frame = current_;
}
