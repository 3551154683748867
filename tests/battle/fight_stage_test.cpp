// The fight frame on the game value: the entrance, the knock-out, the result
// and leaving the fight, and the order in which one frame resolves.
#include "fight_fixture.h"

namespace {

using FightStage = FightFixture;

// Button code 2 counts weapon 1's trigger, and directions 0 and 3 steer neither way, so the seat
// otherwise stands still like kStill.
constexpr InputState kFire1 = {2, 0, 3};

// A weapon whose single shot stands where it is launched, 60 pixels ahead of
// its owner, and hurts for 10 while its step lasts.
ArmsData StandingShot(std::int32_t hitSound) {
    // Value-initialised, so every field not set below, including the other muzzle offsets and
    // steps, starts at zero.
    ArmsData arms{};
    // One row and one column: the weapon owns the single shot cell Grid[0][0].
    arms.Rows = 1;
    arms.Cols = 1;
    arms.MuzzleX[0] = 60;
    arms.Ammo = 10;
    arms.FireMode = kFireSingle;
    arms.HitSound = hitSound;
    // With both speeds 0 and a straight move, the shot never leaves its muzzle point; CanHit 1
    // lets it deal its 10 damage with no knock or stun.
    arms.Steps[0][0] = ArmsStep{.HalfW = 5,
                                .HalfH = 5,
                                .Attach = kBox,
                                .Colour = 0,
                                .MoveType = kStraight,
                                .SpeedX = 0,
                                .SpeedY = 0,
                                .StepFrames = 10,
                                .Damage = 10,
                                .Knock = 0,
                                .Stun = 0,
                                .StepNext = 0,
                                .CanHit = 1};
    arms.KnockMode = 1;
    return arms;
}

// Both seats hold weapon 1 through the whole entrance, yet afterwards seat 0's trigger count is
// still 0.
TEST_F(FightStage, TheEntranceCarriesBothAcrossUnderAFadingReadyBanner) {
    EnterFight(1, 2);
    // The banner's colour in each of the 25 frames; the last one clears it.
    const TColor fade[25] = {clBlack,  clBlack, clGray,   clGray,   clGray,   clGray,  clSilver, clSilver, clSilver,
                             clSilver, clWhite, clWhite,  clWhite,  clWhite,  clWhite, clWhite,  clWhite,  clWhite,
                             clWhite,  clWhite, clSilver, clSilver, clSilver, clGray,  clBlack};
    // Each of the 25 frames must begin in kStageEntrance, and the 25th moves the stage to
    // kStageFight with StageTimer back at 0.
    for (int t = 0; t < 25; ++t) {
        ASSERT_EQ(game->Screen.Stage, kStageEntrance) << t;
        Frame(kFire1, kFire1);  // nobody can steer or fire yet
        EXPECT_TRUE(Shows("Ready?", 320, 230, Font(50, fade[t]))) << "frame " << t;
    }
    EXPECT_EQ(game->Screen.Stage, kStageFight);
    EXPECT_EQ(game->Screen.StageTimer, 0);
    // The entrance leaves the machines crossed: seat 0 ends right of seat 1 (501 against 294) and
    // at a different height.
    EXPECT_EQ(game->Seats[0].Player.PosX, 501);
    EXPECT_EQ(game->Seats[1].Player.PosX, 294);
    EXPECT_EQ(game->Seats[0].Player.PosY, 250);
    EXPECT_EQ(game->Seats[1].Player.PosY, 340);
    EXPECT_EQ(game->Seats[0].Player.TriggerCount[0], 0);
    EXPECT_TRUE(Audio().empty()) << "the machines pass each other without touching";
}

TEST_F(FightStage, TheKnockOutCountsFourFramesThenFixesTheWinner) {
    struct Case {
        int p1Falls;  // fight frame in which the armour reaches 0; -1 never
        int p2Falls;
        int knockOut;
        int winner;
    };
    // The first fall opens a count, and the banner comes in the fourth frame of it. In {0, 3}, P2
    // falls in that fourth frame, so both are down and Winner is 0. In {0, 4}, P2 falls after it,
    // so P2 is counted as the winner. KnockOut names the seat that fell first, or 2 when both fall
    // in one frame, as in {0, 0} and {2, 1}.
    const Case cases[] = {
        {-1, 0, 2, 1}, {0, -1, 1, 2}, {0, 0, 2, 0}, {0, 3, 1, 0}, {0, 4, 1, 2}, {2, 1, 2, 0},
    };
    for (const Case& c : cases) {
        EnterFight(1, 2);
        SkipEntrance();
        Audio();
        // The frame of the earliest fall, skipping a side marked -1; for {2, 1} it is 1.
        const int first = c.p1Falls < 0 ? c.p2Falls : c.p2Falls < 0 ? c.p1Falls : std::min(c.p1Falls, c.p2Falls);
        // Two frames past the banner, so a fall after the count, as in {0, 4}, is seen to change
        // neither KnockOut nor Winner.
        for (int n = 0; n <= first + 5; ++n) {
            if (n == c.p1Falls) game->Seats[0].Player.Armor = 0;
            if (n == c.p2Falls) game->Seats[1].Player.Armor = 0;
            Frame();
            if (n < first + 3) {
                EXPECT_EQ(game->Screen.Stage, kStageFight) << n;
                EXPECT_TRUE(Audio().empty());
            } else if (n == first + 3) {
                EXPECT_EQ(game->Screen.Stage, kStageResultBanner);
                EXPECT_EQ(game->Screen.StageTimer, 0);
                // All three audio operations happen in the one frame that reaches the banner.
                EXPECT_EQ(Audio(), (std::vector<std::string>{"music-stop", "music-close", "effect Guitar1.wav"}));
            }
        }
        EXPECT_EQ(game->Screen.KnockOut, c.knockOut) << c.p1Falls << " " << c.p2Falls;
        EXPECT_EQ(game->Screen.Winner, c.winner) << c.p1Falls << " " << c.p2Falls;
    }

    // Armour 1 still stands.
    EnterFight(1, 2);
    SkipEntrance();
    // Armour 1 is one above the 0 that starts the count; ten frames are more than the four the
    // count needs.
    game->Seats[0].Player.Armor = 1;
    for (int n = 0; n < 10; ++n) Frame();
    EXPECT_EQ(game->Screen.KnockOut, 0);
}

TEST_F(FightStage, TheResultBannerStandsSixtyFramesThenPlayLeavesByModeAndWinner) {
    struct Case {
        GameMode mode;
        int p1Machine;
        int p2Machine;
        int winner;
        const char* text;
        int x;
        StageCode stage;
        int p2MachineAfter;
        std::vector<std::string> audio;
    };
    // In versus, play returns to the select screen with P2's machine kept. In the war field, a
    // double knock-out goes to kStageYouLose with P2 on machine 1. A P1 win goes to the next
    // introduction, and P2's new machine depends on the pairing: 1 against 6 gives 7, 6 against 1
    // gives 2, and 10 against 8 gives 1.
    const Case cases[] = {
        {kVersus, 1, 2, 1, "1Player Survived", 20, kStageSelect, 2, {"music-open Select1.mid", "music-play"}},
        {kVersus, 1, 2, 2, "2Player Survived", 580, kStageSelect, 2, {"music-open Select1.mid", "music-play"}},
        {kWarField, 1, 6, 0, "Both 1Player And 2Player Died", 320, kStageYouLose, 1, {"effect-stop"}},
        {kWarField, 1, 6, 1, "1Player Survived", 20, kStageIntroduce, 7, {"effect-loop Beat.wav"}},   // Aps ladder
        {kWarField, 6, 1, 1, "1Player Survived", 20, kStageIntroduce, 2, {"effect-loop Beat.wav"}},   // PetS ladder
        {kWarField, 10, 8, 1, "1Player Survived", 20, kStageIntroduce, 1, {"effect-loop Beat.wav"}},  // third force
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" mode ") + std::to_string(c.mode) + " P1 " + std::to_string(c.p1Machine));
        EnterFight(c.p1Machine, c.p2Machine, c.mode);
        SkipEntrance();
        // Cleared so that versus is seen to bring back the arrow cursor.
        game->Cursor = crNone;
        game->Seats[0].Player.PosX = 200;  // off their start, to see whether they are reset
        // The stage and winner are set by hand instead of fought for; StageTimer is still 0 from
        // the entrance.
        game->Screen.Stage = kStageResultBanner;
        game->Screen.Winner = c.winner;
        Audio();
        for (int t = 0; t < 60; ++t) {
            Frame();
            // The banner fades in and out: black in frames 0-1 and 41-59, gray in 2-5, silver in
            // 6-9 and white in 10-40.
            const TColor colour = t < 2 || t > 40 ? clBlack : t < 6 ? clGray : t < 10 ? clSilver : clWhite;
            // Frame 59 leaves the stage, so only the black screen checked below is expected after
            // it.
            if (t < 59) {
                EXPECT_TRUE(Shows(c.text, c.x, 120, Font(30, colour))) << t;
            }
        }
        EXPECT_EQ(game->Screen.Stage, c.stage);
        EXPECT_EQ(game->Screen.StageTimer, 0);
        EXPECT_EQ(game->Screen.KnockOut, 0);
        EXPECT_EQ(Audio(), c.audio);
        EXPECT_TRUE(ColoursIn({0, 0, 795, 580}).empty()) << "the screen is left black";
        EXPECT_EQ(game->Seats[1].Player.MachineId, c.p2MachineAfter);
        if (c.mode == kVersus) {
            EXPECT_EQ(game->Cursor, crArrow);
            EXPECT_NE(game->Seats[0].Player.PosX, 1) << "versus leaves the players to the select screen";
        } else {
            EXPECT_EQ(game->Seats[0].Player.PosX, 1) << "the story resets the players";
        }
        EXPECT_EQ(game->Seats[1].Machine.MachineId, c.p2MachineAfter) << "the second seat is equipped with it";
        // The lose screen puts the select cursors on side 1 and side 2, both at row 1.
        if (c.stage == kStageYouLose) {
            EXPECT_EQ(game->Screen.SelectSide[0], 1);
            EXPECT_EQ(game->Screen.SelectRow[0], 1);
            EXPECT_EQ(game->Screen.SelectSide[1], 2);
            EXPECT_EQ(game->Screen.SelectRow[1], 1);
        }
    }
}

TEST_F(FightStage, PlayerOnesShotsAreResolvedBeforePlayerTwosInTheSameFrame) {
    EnterFight(1, 2);
    SkipEntrance();
    game->Seats[0].Arms[0] = StandingShot(1);  // "Hit1.wav"
    game->Seats[1].Arms[0] = StandingShot(3);  // "Ban1.wav"
    PlayerState& p1 = game->Seats[0].Player;
    PlayerState& p2 = game->Seats[1].Player;
    // 60 apart, the muzzle offset, so each standing shot appears on the other machine in the frame
    // it is fired.
    p1.PosX = 300;
    p2.PosX = 360;
    p1.PosY = p2.PosY = 300;
    // Armour 1, so P1's hit of 10 leaves P2 at 1 - 10 = -9 and fells it in this same frame.
    p2.Armor = 1;
    const std::int32_t p1Armor = p1.Armor;
    Audio();

    Frame(kFire1, kFire1);

    // P1's shot lands first and fells P2, whose shot of the same frame still fires and hits.
    EXPECT_EQ(Audio(), (std::vector<std::string>{"effect Hit1.wav", "effect Ban1.wav"}));
    EXPECT_EQ(p2.Armor, -9);
    EXPECT_EQ(p1.Armor, p1Armor - 10);
    // KnockOut 2 marks P2 as the one that fell, although P1 was hit in the same frame.
    EXPECT_EQ(game->Screen.KnockOut, 2);
}

TEST_F(FightStage, TheFieldShiftMovesMachinesAndEveryUsedShotPosition) {
    EnterFight(1, 2);
    SkipEntrance();
    PlayerState& p1 = game->Seats[0].Player;
    PlayerState& p2 = game->Seats[1].Player;
    p1.PosX = 50;  // near the left edge: everything goes 8 to the right
    p2.PosX = 400;
    // The first weapon's used grid; one spare column is needed to check that an unused cell is
    // left alone.
    const int rows = game->Seats[0].Arms[0].Rows, cols = game->Seats[0].Arms[0].Cols;
    ASSERT_LT(cols, kArmsCols);
    Frame();
    // The still input gives VelX 0, yet the move lands and takes the shift a second time: 50 + 8 +
    // 8 = 66, and P2's 400 + 16 = 416.
    EXPECT_EQ(p1.PosX, 66) << "moved, so shifted twice";
    EXPECT_EQ(p2.PosX, 416);
    // A used cell whose position is read as 0 elsewhere in this test moves by a single shift of 8.
    EXPECT_EQ(game->Seats[0].Shots[0].Grid[rows - 1][cols - 1].PosX, 8) << "a free position is shifted too";
    EXPECT_EQ(game->Seats[0].Shots[0].Grid[0][cols].PosX, 0) << "an unused column is not";

    // Blocked at the edge: the whole move is refused, the shift still applies.
    p1.PosX = 10;
    p1.VelX = 0;
    p1.PosY = 2;
    Frame({0, 0, 1}, kStill);
    EXPECT_EQ(p1.PosY, 2);
    EXPECT_EQ(p1.PosX, 18);
}

// The result banner ignores this frame's steering and buttons, but a trigger count of 1 set by
// hand still launches weapon 1's shot.
TEST_F(FightStage, TheResultStageAppliesNoInputButALeftTriggerStillFires) {
    EnterFight(1, 2);
    SkipEntrance();
    game->Seats[0].Arms[0] = StandingShot(0);
    PlayerState& p1 = game->Seats[0].Player;
    p1.PosX = 300;
    game->Seats[1].Player.PosX = 600;
    p1.VelX = 5;
    p1.TriggerCount[0] = 1;
    game->Screen.Stage = kStageResultBanner;
    game->Screen.Winner = 1;
    Frame({0, -1, 1}, kStill);
    EXPECT_EQ(p1.PosX, 305) << "keeps its last velocity";
    EXPECT_EQ(p1.VelY, 0);
    EXPECT_EQ(game->Seats[0].Shots[0].Grid[0][0].Active, 1);
    // 365 is the moved 305 plus the muzzle offset of 60, so the shot is placed after the machine's
    // move, ahead of it on the right.
    EXPECT_EQ(game->Seats[0].Shots[0].Grid[0][0].PosX, 365);
}

}  // namespace
