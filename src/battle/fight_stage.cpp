/*
 * Runs one frame of a fight on the form and leaves the fight when its result banner ends.
 * FIGHTSTAGE moves the machines; ages, fires, moves and lands every shot of the eight weapon
 * slots; recovers and draws both players; then advances the stage. The stages are the entrance
 * with a fading "Ready?", the fight until four frames after a knock-out, and the result banner.
 * LeaveFight clears the field and, by Mode and Winner, goes back to selection, to the losing
 * screen, or on to an introduction.
 */
#include <cstddef>

#include "battle/collision_shock.h"
#include "battle/machine_motion.h"
#include "battle/shot_flight.h"
#include "battle/weapon_firing.h"
#include "screens/screen_rules.h"
#include "shell/form.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

namespace {

constexpr std::int32_t kEntranceFrames = 25;
constexpr std::int32_t kEntranceSpeed = 20;
constexpr std::int32_t kKnockOutFrames = 4;  // the fight goes on this long after the first machine falls
constexpr std::int32_t kResultFrames = 60;

// A banner's colour from its frame counter on: it fades in from black and out again.
struct Fade {
    std::int32_t From;
    TColor Colour;
};

// During the entrance the banner is black at 0–1, gray at 2–5, silver at 6–9, white at 10–19,
// silver at 20–22 and gray at 23–24.
constexpr Fade kReadyFade[] = {
    {0, clBlack}, {2, clGray}, {6, clSilver}, {10, clWhite}, {20, clSilver}, {23, clGray},
};
// The result banner is white from 10 to 40 and black from 41 until frame 60 ends it.
constexpr Fade kResultFade[] = {
    {0, clBlack}, {2, clGray}, {6, clSilver}, {10, clWhite}, {41, clBlack},
};

template <std::size_t N>
TColor FadeColour(const Fade (&fade)[N], std::int32_t t) {
    // Entries must rise in From: the last one reached wins, so t = 7 passes 0, 2 and 6 and gives
    // silver.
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
    // The style is ORed, so bold and italic are added to the canvas's existing style.
    c.Font.Style = c.Font.Style | fsBold | fsItalic;
    c.TextOut(banner.X, banner.Y, banner.Text);
    c.Font.Color = colour;
    c.TextOut(banner.X, banner.Y, banner.Text);
}

// Who survived the knock-out: the one that fell first loses, unless the other
// has fallen too by now.
std::int32_t WinnerOf(std::int32_t knockOut, const PlayerState& p1, const PlayerState& p2) {
    // Example: p1 fell first (knockOut 1). If p2's Armor has also dropped below 1 by now, the
    // result is 0; otherwise it is 2.
    if (knockOut == 1) return p2.Armor < 1 ? 0 : 2;
    return p1.Armor < 1 ? 0 : 1;
}

void LeaveFight(TForm1& form) {
    TCanvas& c = form.Ying.Canvas;
    c.Brush.Color = clBlack;
    c.FillRect(TRect{0, 0, kFieldWidth, kFieldHeight});
    // Clearing these lets a later fight count its knock-out and timers afresh.
    form.KnockOut = 0;
    form.StageTimer = 0;

    // Mode 1 goes back to kStageSelect whatever Winner holds, with the arrow cursor and, if music
    // is on, the select music.
    if (form.Mode == 1) {
        if (form.MusicOn == 1) StartPiece(form.Oto, kSelectMusic);
        form.Stage = kStageSelect;
        form.Cursor = crArrow;
        return;
    }

    // Any Winner but 1, including 0 when both fell, goes to the losing screen.
    if (form.Winner != 1) {
        form.Stage = kStageYouLose;
        // The second seat goes back to the machine a new story starts against.
        form.Player[1].MachineId = 1;
        form.CHARA_IN(form.Machine[1], form.Arms[4], form.Arms[5], form.Arms[6], form.Arms[7], form.Machine[2],
                      form.Arms[8], form.Arms[9], form.Arms[10], form.Arms[11]);
        ResetChoices(form.Player, form.SelectSide, form.SelectRow);
        StopEffects();
        form.STARTINGDATA();
        return;
    }

    // A win loops the beat effect and opens the introduction chosen by the first machine's
    // Faction. Factions 2 and 1 have their own; any other value shows the secret one.
    LoopEffect(kBeatSound);
    form.Stage = kStageIntroduce;
    switch (form.Machine[0].Faction) {
    case 2:
        form.ShowPetS();
        break;
    case 1:
        form.ShowAps();
        break;
    default:
        form.ShowSecret();
        break;
    }
    form.STARTINGDATA();
}

}  // namespace

void TForm1::PlayerShock() { CollideMachines(Player[0], Player[1], Machine[0], Machine[1]); }

// One frame of a fight. The order of the steps decides fights: motion before
// firing, P1's weapons before P2's, the knock-out test last.
void TForm1::FIGHTSTAGE() {
    PlayerState& p1 = Player[0];
    PlayerState& p2 = Player[1];

    // During the entrance both machines are driven toward each other at 20 a frame, replacing
    // their own velocity.
    if (Stage == kStageEntrance) {
        p1.VelX = kEntranceSpeed;
        p2.VelX = -kEntranceSpeed;
    }

    // All eight slots age their shots before anyone steers. Each loop stops at the smaller of the
    // weapon's Rows or Cols and the grid's size.
    for (int s = 0; s < 8; ++s) {
        const ArmsData& arms = Arms[s];
        for (int i = 0; i < arms.Rows && i < kArmsRanks; ++i)
            for (int j = 0; j < arms.Cols && j < kArmsCols; ++j) ArmsLife(Shots[s].Grid[i][j], arms, j);
    }

    // Controls and energy apply only in kStageFight, so input is ignored during the entrance and
    // the banner.
    if (Stage == kStageFight) {
        PlayerControl(p1, Input[0].Button, Input[0].DirX, Input[0].DirY, Machine[0]);
        PlayerControl(p2, Input[1].Button, Input[1].DirX, Input[1].DirY, Machine[1]);
        PlayerEnergy(p1, Machine[0]);
        PlayerEnergy(p2, Machine[1]);
    }

    FaceEachOther(p1, p2);
    // The shift is computed once and applied to both machines and, below, to every shot, so they
    // all stay in step.
    const std::int32_t fieldShift = FieldShift(p1, p2);
    MoveWithinField(p1, fieldShift);
    MoveWithinField(p2, fieldShift);

    // Collision is tested after movement, so machines that touched this frame are stunned before
    // any weapon fires.
    PlayerShock();
    DisplayData();

    for (int s = 0; s < 8; ++s) {
        // s / 4 is the seat and s % 4 its slot: s = 6 is seat 1's slot 2, firing at seat 0.
        const int seat = s / 4;
        const int slot = s % 4;
        PlayerState& owner = Player[seat];
        PlayerState& target = Player[1 - seat];
        const MachineData& targetMachine = Machine[1 - seat];
        const ArmsData& arms = Arms[s];
        for (int i = 0; i < arms.Rows && i < kArmsRanks; ++i)
            for (int j = 0; j < arms.Cols && j < kArmsCols; ++j) {
                Shot& shot = Shots[s].Grid[i][j];
                // Each cell fires, moves, hits and then follows the field in turn, so every shot
                // of slot s resolves before slot s+1 fires.
                ArmsFire(shot, owner.TriggerCount[slot], arms, owner, j, slot);
                ArmsMove(shot, arms, owner, target, targetMachine, j);
                ArmsHit(shot, arms, owner, target, targetMachine, j);
                shot.PosX += fieldShift;
                DrawWeapon(j, 0, shot, arms, owner);
            }
    }

    PlayerRecover(p1, Machine[0]);
    PlayerRecover(p2, Machine[1]);
    DrawPlayer(0, p1, Machine[0]);
    DrawPlayer(0, p2, Machine[1]);

    TCanvas& c = Ying.Canvas;
    switch (Stage) {
    case kStageFight:
        // KnockOut is set once. If both fall in the same frame, the p2 test comes second, so
        // KnockOut is 2.
        if (KnockOut == 0) {
            if (p1.Armor < 1) KnockOut = 1;
            if (p2.Armor < 1) KnockOut = 2;
        }
        if (KnockOut == 1 || KnockOut == 2) {
            StageTimer += 1;
            // The fight keeps running for four frames after the fall, so the other machine can
            // still fall and turn the result into 0.
            if (StageTimer == kKnockOutFrames) {
                if (MusicOn == 1) StopAndClose(Oto);
                PlayEffect(kGuitarSound);
                Winner = WinnerOf(KnockOut, p1, p2);
                StageTimer = 0;
                Stage = kStageResultBanner;
            }
        }
        break;
    case kStageEntrance:
        DrawBanner(c, kReady, kReadyHeight, FadeColour(kReadyFade, StageTimer));
        StageTimer += 1;
        // After 25 frames "Ready?" is erased in black and the fight begins, with the timer back at
        // 0.
        if (StageTimer == kEntranceFrames) {
            c.Brush.Color = clBlack;
            c.Font.Color = clBlack;
            c.TextOut(kReady.X, kReady.Y, kReady.Text);
            StageTimer = 0;
            Stage = kStageFight;
        }
        break;
    case kStageResultBanner: {
        // A Winner outside 0–2 shows the both-died banner.
        const Banner& result = kResults[Winner >= 0 && Winner <= 2 ? Winner : 0];
        DrawBanner(c, result, kResultHeight, FadeColour(kResultFade, StageTimer));
        StageTimer += 1;
        // On the 60th banner frame LeaveFight runs; it also sets StageTimer back to 0.
        if (StageTimer == kResultFrames) LeaveFight(*this);
        break;
    }
    default:
        break;
    }
}
