#include <cstddef>

#include "battle/collision_shock.h"
#include "battle/fight.h"
#include "battle/machine_motion.h"
#include "battle/shot_flight.h"
#include "battle/weapon_firing.h"
#include "render/draw.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

namespace {

constexpr std::int32_t kEntranceSpeed = 20;
constexpr std::int32_t kKnockOutFrames = 4;  // the fight goes on this long after the first machine falls

// A banner's colour from its frame counter on: it fades in from black and out again.
struct Fade {
    std::int32_t From;
    TColor Colour;
};

constexpr Fade kReadyFade[] = {
    {0, clBlack}, {2, clGray}, {6, clSilver}, {10, clWhite}, {20, clSilver}, {23, clGray},
};
constexpr Fade kResultFade[] = {
    {0, clBlack}, {2, clGray}, {6, clSilver}, {10, clWhite}, {41, clBlack},
};

template <std::size_t N>
TColor FadeColour(const Fade (&fade)[N], std::int32_t t) {
    TColor colour = fade[0].Colour;
    for (const Fade& f : fade)
        if (t >= f.From) colour = f.Colour;
    return colour;
}

struct Banner {
    const char* Text;
    int X;
    int Y;
};

constexpr Banner kReady = {"Ready?", 320, 230};
constexpr int kReadyHeight = 50;
// The result banner by Winner: 0 both destroyed, 1 or 2 the survivor.
constexpr Banner kResults[3] = {
    {"Both 1Player And 2Player Died", 320, 120},
    {"1Player Survived", 20, 120},
    {"2Player Survived", 580, 120},
};
constexpr int kResultHeight = 30;

// Written once in black to clear what was there, then in the frame's colour,
// on a black background.
void DrawBanner(TCanvas& c, const Banner& banner, int height, TColor colour) {
    c.Brush.Color = clBlack;
    c.Font.Color = clBlack;
    c.Font.Charset = ANSI_CHARSET;
    c.Font.Height = height;
    c.Font.Style = c.Font.Style | fsBold | fsItalic;
    c.TextOut(banner.X, banner.Y, banner.Text);
    c.Font.Color = colour;
    c.TextOut(banner.X, banner.Y, banner.Text);
}

// Who survived the knock-out: the one that fell first loses, unless the other
// has fallen too by now.
std::int32_t WinnerOf(std::int32_t knockOut, const PlayerState& p1, const PlayerState& p2) {
    if (knockOut == 1) return p2.Armor < 1 ? 0 : 2;
    return p1.Armor < 1 ? 0 : 1;
}

// Shots age, the machines steer, turn to face each other, move and collide. The
// field's shift this frame, which the shots follow.
std::int32_t MoveMachines(Game& game, const Devices& devices) {
    auto& seats = game.Seats;
    PlayerState& p1 = seats[0].Player;
    PlayerState& p2 = seats[1].Player;
    const MachineData& m1 = seats[0].Machine;
    const MachineData& m2 = seats[1].Machine;

    if (game.Screen.Stage == kStageEntrance) {
        p1.VelX = kEntranceSpeed;
        p2.VelX = -kEntranceSpeed;
    }

    for (Seat& seat : seats)
        for (int w = 0; w < 4; ++w) {
            const ArmsData& arms = seat.Arms[w];
            for (int i = 0; i < arms.Rows && i < kArmsRanks; ++i)
                for (int j = 0; j < arms.Cols && j < kArmsCols; ++j) AgeShot(seat.Shots[w].Grid[i][j], arms, j);
        }

    if (game.Screen.Stage == kStageFight) {
        for (Seat& seat : seats) {
            const InputState& in = seat.Input;
            ApplyControls(seat.Player, in.Button, in.DirX, in.DirY, seat.Machine);
        }
        PlayerEnergy(p1, m1);
        PlayerEnergy(p2, m2);
    }

    FaceEachOther(p1, p2);
    const std::int32_t fieldShift = FieldShift(p1, p2);
    MoveWithinField(p1, fieldShift);
    MoveWithinField(p2, fieldShift);

    CollideMachines(p1, p2, m1, m2, devices.Audio);
    return fieldShift;
}

// Every shot of both seats fires, flies, hits and is drawn; `tally`, when given,
// counts what each weapon fired, hit and took away.
void FlyShots(Game& game, const Devices& devices, std::int32_t fieldShift, WeaponTally* tally) {
    auto& seats = game.Seats;
    for (int seat = 0; seat < 2; ++seat) {
        PlayerState& owner = seats[seat].Player;
        PlayerState& target = seats[1 - seat].Player;
        const MachineData& targetMachine = seats[1 - seat].Machine;
        for (int slot = 0; slot < 4; ++slot) {
            const ArmsData& arms = seats[seat].Arms[slot];
            for (int i = 0; i < arms.Rows && i < kArmsRanks; ++i)
                for (int j = 0; j < arms.Cols && j < kArmsCols; ++j) {
                    Shot& shot = seats[seat].Shots[slot].Grid[i][j];
                    const bool wasFree = shot.Active == 0;
                    ArmsFire(shot, owner.TriggerCount[slot], arms, owner, j, slot, devices.Audio);
                    if (tally && wasFree && shot.Active == 1) ++tally->Fired[seat][slot];
                    ArmsMove(shot, arms, owner, target, targetMachine, j, game.RandomState);
                    const std::int32_t armorBefore = target.Armor;
                    if (ArmsHit(shot, arms, owner, target, targetMachine, j, devices.Audio) && tally) {
                        ++tally->Hits[seat][slot];
                        tally->Damage[seat][slot] += armorBefore - target.Armor;
                    }
                    shot.PosX += fieldShift;
                    DrawWeapon(devices.BackBuffer, j, kDraw, shot, arms, owner);
                }
        }
    }
}

// What the stage itself does this frame: the count after a knock-out, "Ready?"
// fading, the result banner. True once the banner has stood its time.
bool AdvanceStage(Game& game, const Devices& devices) {
    ScreenState& screen = game.Screen;
    const PlayerState& p1 = game.Seats[0].Player;
    const PlayerState& p2 = game.Seats[1].Player;
    TCanvas& c = devices.BackBuffer;
    switch (screen.Stage) {
    case kStageFight:
        if (screen.KnockOut == 0) {
            if (p1.Armor < 1) screen.KnockOut = 1;
            if (p2.Armor < 1) screen.KnockOut = 2;
        }
        if (screen.KnockOut == 1 || screen.KnockOut == 2) {
            screen.StageTimer += 1;
            if (screen.StageTimer == kKnockOutFrames) {
                if (game.Settings.MusicOn == 1) StopAndClose(devices.Audio, devices.Music);
                PlayEffect(devices.Audio, kGuitarSound);
                screen.Winner = WinnerOf(screen.KnockOut, p1, p2);
                screen.StageTimer = 0;
                screen.Stage = kStageResultBanner;
            }
        }
        break;
    case kStageEntrance:
        DrawBanner(c, kReady, kReadyHeight, FadeColour(kReadyFade, screen.StageTimer));
        screen.StageTimer += 1;
        if (screen.StageTimer == kEntranceFrames) {
            c.Brush.Color = clBlack;
            c.Font.Color = clBlack;
            c.TextOut(kReady.X, kReady.Y, kReady.Text);
            screen.StageTimer = 0;
            screen.Stage = kStageFight;
        }
        break;
    case kStageResultBanner: {
        const std::int32_t winner = screen.Winner;
        const Banner& result = kResults[winner >= 0 && winner <= 2 ? winner : 0];
        DrawBanner(c, result, kResultHeight, FadeColour(kResultFade, screen.StageTimer));
        screen.StageTimer += 1;
        return screen.StageTimer == kResultBannerFrames;
    }
    default:
        break;
    }
    return false;
}

// The order of the steps decides fights: motion before firing, P1's weapons
// before P2's.
void FightFrame(Game& game, const Devices& devices, WeaponTally* tally) {
    const std::int32_t fieldShift = MoveMachines(game, devices);
    DrawStatusPanel(devices.BackBuffer, game);
    FlyShots(game, devices, fieldShift, tally);
    for (Seat& seat : game.Seats) PlayerRecover(seat.Player, seat.Machine);
    for (const Seat& seat : game.Seats) DrawPlayer(devices.BackBuffer, kDraw, seat.Player, seat.Machine);
}

}  // namespace

// The knock-out test comes last, after every move and hit of the frame.
bool StepFight(Game& game, const Devices& devices, WeaponTally* tally) {
    FightFrame(game, devices, tally);
    return AdvanceStage(game, devices);
}

// Only the entrance's stage moves on: a fight stage left alone never counts a
// knock-out, never shows a banner and never ends.
void StepEndlessFight(Game& game, const Devices& devices, WeaponTally* tally) {
    FightFrame(game, devices, tally);
    if (game.Screen.Stage == kStageEntrance) AdvanceStage(game, devices);
}
