/*
 * Plays Lizard against Euthanasia in the training room frame by frame and checks the room's rules
 * through the game state and the back buffer. Most tests call Start and ToFight, then Step with
 * the keys held in that frame, and read Training.Readout, whose Seat is 0 until the first hit and
 * then the seat that was hit. Two rooms started alike are compared byte for byte to show that an
 * option changes only what it should.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/machine_motion.h"
#include "catalogue/catalogue.h"
#include "training/training_draw.h"
#include "training_room.h"

namespace {

// Lizard's fourth weapon (key K) reaches Euthanasia at the other end of the
// field from the start, and every step of it that hits takes 36.
constexpr std::int32_t kLizard = 1;
// The dummy's machine, in the second seat.
constexpr std::int32_t kEuthanasia = 4;
// Keys are the characters of the keyboard, used as indexes into the frame's key set; K fires the
// fourth weapon and D, S, A and W move.
constexpr unsigned kFourthWeapon = 'K';
constexpr unsigned kFirstWeapon = 'G';  // from the start it flies past Euthanasia
// Per hitting step at full damage; a guarding dummy takes 36 / 4 = 9.
constexpr std::int32_t kFourthWeaponDamage = 36;

// Refill is on unless asked otherwise; every other option keeps TrainingOptions' default.
TrainingOptions Options(DummyMode dummy, bool refill = true) {
    TrainingOptions options;
    options.dummy = dummy;
    options.refill = refill;
    return options;
}

// Compares object representations, padding included, over sizeof a, so both arguments must be the
// same type.
bool SameBytes(const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(TrainingFight, TheStandingDummyMovesOnlyWhenItIsKnocked) {
    struct Case {
        const char* name;
        std::vector<unsigned> keys;  // player 1's, every frame
        bool hits;
    };
    const Case cases[] = {
        {"player 1 idle", {}, false},
        {"player 1 attacking", {kFourthWeapon}, true},
        {"player 1 closing in and attacking", {'D', 'S', kFourthWeapon}, true},
    };
    for (const Case& c : cases) {
        TrainingRoom room;
        room.Start(kLizard, kEuthanasia, Options(kDummyStand));
        room.ToFight();
        const PlayerState& dummy = room.game->Seats[1].Player;
        const std::int32_t startY = dummy.PosY;
        const std::int32_t startX = dummy.PosX;
        int knockedFrames = 0;
        // The field's shift is read before the step, since the step itself may push the dummy back
        // from an edge.
        for (int frame = 0; frame < 400; ++frame) {
            const PlayerState before = dummy;
            const std::int32_t shift = FieldShift(room.game->Seats[0].Player, dummy);
            // Cleared each frame and set directly, then StepFrame is called without room.Step, so
            // only the case's keys are held.
            room.input.frame.keys.reset();
            for (unsigned k : c.keys) room.input.frame.keys.set(k);
            StepFrame(*room.game, room.devices());
            const std::string where = std::string(c.name) + ", frame " + std::to_string(frame);
            // A standing dummy has no velocity of its own and never leaves its starting height.
            ASSERT_EQ(dummy.VelX, 0) << where;
            ASSERT_EQ(dummy.VelY, 0) << where;
            ASSERT_EQ(dummy.PosY, startY) << where;
            // Only a knock or the field's push from its edges carries it sideways.
            const bool knocked = before.KnockVelX != 0 || dummy.KnockVelX != 0;
            if (dummy.PosX != before.PosX) {
                ASSERT_TRUE(knocked || shift != 0) << where;
            }
            knockedFrames += knocked;
            // The dummy fires none of its four weapons.
            for (int k = 0; k < 4; ++k) ASSERT_EQ(dummy.TriggerCount[k], 0) << where << ": the dummy fired";
        }
        // Only the attacking cases must produce a hit on seat 2 and at least one knocked frame;
        // the idle case must end where it began.
        EXPECT_EQ(room.game->Training.Readout.Seat == 2, c.hits) << c.name;
        EXPECT_EQ(knockedFrames > 0, c.hits) << c.name;
        if (!c.hits) {
            EXPECT_EQ(dummy.PosX, startX) << c.name;
        }
        EXPECT_EQ(room.game->Screen.Stage, kStageFight) << c.name;
    }
}

// Frames are counted from the last frame in which a hit landed or a shot was
// fired: the dummy's armour dropped, or player 1 spent ammunition.
TEST(TrainingFight, RefillComesSixtyFramesAfterTheLastHitOrShot) {
    struct Case {
        const char* name;
        unsigned key;
        int framesHeld;  // then nothing is held
        bool refill;
    };
    const Case cases[] = {
        {"after a hit", kFourthWeapon, 60, true},
        {"after shots that missed", kFirstWeapon, 12, true},
        {"never with the refill off", kFourthWeapon, 60, false},
    };
    for (const Case& c : cases) {
        TrainingRoom room;
        room.Start(kLizard, kEuthanasia, Options(kDummyStand, c.refill));
        room.ToFight();
        const Seat& own = room.game->Seats[0];
        const Seat& dummy = room.game->Seats[1];
        // -1 until the first hit or shot; nothing is checked before then.
        int last = -1;
        bool checked = false;
        // Only the weapons that were ever used have their ammunition checked at the refill frame.
        bool spentEver[4] = {};
        for (int frame = 0; frame < 400; ++frame) {
            const PlayerState ownBefore = own.Player;
            const std::int32_t armorBefore = dummy.Player.Armor;
            if (frame < c.framesHeld)
                room.Step({c.key});
            else
                room.Step();
            const std::string where = std::string(c.name) + ", frame " + std::to_string(frame);
            bool spent = false;
            for (int k = 0; k < 4; ++k)
                if (own.Player.Ammo[k] < ownBefore.Ammo[k]) spent = spentEver[k] = true;
            // Armour lost or ammunition spent restarts the count from this frame.
            if (dummy.Player.Armor < armorBefore || spent) {
                last = frame;
                continue;
            }
            if (last < 0) continue;
            // Example: if the last hit lands in frame 59, the refill is checked in frame 59 +
            // kRefillFrames, and every quiet frame in between must leave armour and ammunition
            // alone.
            if (frame == last + kRefillFrames) {
                EXPECT_EQ(dummy.Player.Armor == dummy.Machine.Armor, c.refill) << where;
                for (int k = 0; k < 4; ++k)
                    if (spentEver[k]) {
                        EXPECT_EQ(own.Player.Ammo[k] == own.Arms[k].Ammo, c.refill) << where << ", weapon " << k;
                    }
                checked = true;
            } else {
                // Nothing comes back early, nor late.
                ASSERT_LE(dummy.Player.Armor, armorBefore) << where;
                for (int k = 0; k < 4; ++k) ASSERT_EQ(own.Player.Ammo[k], ownBefore.Ammo[k]) << where;
            }
        }
        EXPECT_TRUE(checked) << c.name << ": the fight never went quiet for long enough";
        // The first weapon flies past Euthanasia from the start, so the dummy's armour must still
        // be whole.
        if (c.key == kFirstWeapon) {
            EXPECT_EQ(dummy.Player.Armor, dummy.Machine.Armor) << c.name << ": a shot hit";
        }
    }
}

TEST(TrainingFight, AGuardingDummyTakesAQuarter) {
    std::int32_t damage[2] = {};
    const DummyMode modes[2] = {kDummyStand, kDummyGuard};
    // Each mode gets a fresh room and up to 200 frames of K until the first hit; only that first
    // hit's damage is kept.
    for (int m = 0; m < 2; ++m) {
        TrainingRoom room;
        room.Start(kLizard, kEuthanasia, Options(modes[m]));
        room.ToFight();
        for (int frame = 0; frame < 200 && room.game->Training.Readout.Seat == 0; ++frame) room.Step({kFourthWeapon});
        ASSERT_EQ(room.game->Training.Readout.Seat, 2) << "mode " << int(modes[m]);
        EXPECT_EQ(room.game->Training.Readout.Weapon, 3);
        damage[m] = room.game->Training.Readout.Damage;
    }
    EXPECT_EQ(damage[0], kFourthWeaponDamage);
    EXPECT_EQ(damage[1], kFourthWeaponDamage / 4);
}

TEST(TrainingFight, AKnockOutNeverEndsItAndTheHitStillShows) {
    TrainingRoom room;
    room.Start(kLizard, kEuthanasia, Options(kDummyStand, false));
    room.ToFight();
    PlayerState& dummy = room.game->Seats[1].Player;
    // At 1 armour the first 36-point hit would end an ordinary fight.
    dummy.Armor = 1;
    for (int frame = 0; frame < 200 && room.game->Training.Readout.Seat == 0; ++frame) room.Step({kFourthWeapon});
    const HitReadout& readout = room.game->Training.Readout;
    ASSERT_EQ(readout.Seat, 2);
    EXPECT_EQ(readout.Weapon, 3);
    const ArmsData& fourth = *CatalogueWeapon(CatalogueLoadout(kLizard)[3]);
    EXPECT_EQ(readout.Damage, fourth.Steps[0][0].Damage);
    EXPECT_EQ(readout.Damage, kFourthWeaponDamage);
    EXPECT_EQ(readout.RunDamage, kFourthWeaponDamage);
    EXPECT_GT(readout.Stun, 0);
    EXPECT_NE(readout.Knock, 0);
    // Even with refill off, the armour is restored in the same frame it fell.
    EXPECT_EQ(dummy.Armor, room.game->Seats[1].Machine.Armor) << "armour back in the frame it fell, refill off";

    // Whatever follows, the fight goes on.
    for (int frame = 0; frame < 300; ++frame) {
        dummy.Armor = 1;
        room.Step({kFourthWeapon});
        ASSERT_EQ(room.game->Screen.Stage, kStageFight) << frame;
        ASSERT_EQ(room.game->Screen.KnockOut, 0) << frame;
        ASSERT_GE(dummy.Armor, 1) << frame;
    }
}

TEST(TrainingFight, TheResetKeyResetsOncePerPressKeepingTheOptions) {
    TrainingRoom room;
    room.Start(kLizard, kEuthanasia, Options(kDummyGuard, false));
    room.ToFight();
    // Sixty frames of closing in and firing take player 1 off its start x of 501, so the reset's
    // effect can be seen.
    for (int frame = 0; frame < 60; ++frame) room.Step({'D', 'S', kFourthWeapon});
    ASSERT_NE(room.game->Seats[0].Player.PosX, 501);
    const TrainingState before = room.game->Training;
    // Holding the reset key for five frames counts as one reset; the dummy mode and refill option
    // survive and the readout is cleared.
    for (int frame = 0; frame < 5; ++frame) room.Step({kResetKey});
    const TrainingState& after = room.game->Training;
    EXPECT_EQ(after.Resets, before.Resets + 1);
    EXPECT_EQ(after.Dummy, kDummyGuard);
    EXPECT_EQ(after.Refill, 0);
    EXPECT_EQ(after.Readout.Seat, 0);
    // Nobody moves while only the reset key is held: both stand where a fight starts.
    EXPECT_EQ(room.game->Seats[0].Player.PosX, 501);
    EXPECT_EQ(room.game->Seats[0].Player.PosY, 250);
    EXPECT_EQ(room.game->Seats[1].Player.PosX, 294);
    EXPECT_EQ(room.game->Seats[1].Player.PosY, 340);
    // Releasing the key for one frame and pressing it again counts as a second reset.
    room.Step();
    room.Step({kResetKey});
    EXPECT_EQ(room.game->Training.Resets, before.Resets + 2);
}

// A place a reset leads to is one the field lets the machines keep: a corner
// the field pushed them out of at once would be no corner.
TEST(TrainingFight, EveryResetPlaceHoldsWhileNobodyMoves) {
    for (std::uint8_t place = 0; place < kResetPlaces; ++place) {
        TrainingRoom room;
        TrainingOptions options = Options(kDummyStand);
        room.Start(kLizard, kEuthanasia, options);
        // Set before ToFight, so the reset key below sends the machines to this place.
        room.game->Training.Place = place;
        room.ToFight();
        room.Step({kResetKey});
        const PlayerState own = room.game->Seats[0].Player;
        const PlayerState dummy = room.game->Seats[1].Player;
        // 120 frames with nothing held; neither machine may be pushed off the place.
        for (int frame = 0; frame < 120; ++frame) room.Step();
        EXPECT_EQ(room.game->Seats[0].Player.PosX, own.PosX) << "place " << int(place);
        EXPECT_EQ(room.game->Seats[1].Player.PosX, dummy.PosX) << "place " << int(place);
        EXPECT_EQ(room.game->Seats[1].Player.PosY, dummy.PosY) << "place " << int(place);
    }
}

// The pause menu's lines, top down, as the menu steps through them.
constexpr int kRecordLine = 2;

// Opens the menu, moves down to `line` and confirms it, one press a frame.
void ConfirmMenuLine(TrainingRoom& room, int line) {
    // Each press is followed by a frame with nothing held, so no key is held in two frames in a
    // row.
    room.Step({kMenuKey});
    room.Step();
    ASSERT_EQ(room.game->Training.MenuOpen, 1);
    // Moves down or up from whatever row the menu opened on until it reaches the wanted line.
    for (int i = room.game->Training.MenuRow; i < line; ++i) {
        room.Step({'S'});
        room.Step();
    }
    for (int i = room.game->Training.MenuRow; i > line; --i) {
        room.Step({'W'});
        room.Step();
    }
    ASSERT_EQ(room.game->Training.MenuRow, line);
    // V confirms the row; the menu is expected to close in the same frame.
    room.Step({'V'});
}

TEST(TrainingFight, ARecordingPutsPlayerOneInTheDummysSeatUntilItEnds) {
    struct Case {
        const char* name;
        int menuKeyAt;  // the take's frame in which the menu key goes down; 0: never
        std::int32_t frames;
    };
    const Case cases[] = {
        {"the whole take", 0, kLongestTake},
        {"ended by the menu key", 40, 40},
    };
    for (const Case& c : cases) {
        TrainingRoom room;
        room.Start(kLizard, kEuthanasia, Options(kDummyStand));
        room.ToFight();
        // The take is written into the playback slot, so RecordSlot becomes 3 when recording
        // starts.
        room.game->Training.PlaybackSlot = 3;
        ConfirmMenuLine(room, kRecordLine);
        ASSERT_EQ(room.game->Training.MenuOpen, 0) << c.name;
        ASSERT_EQ(room.game->Training.RecordSlot, 3) << c.name << ": the playback slot takes the take";

        int frames = 0;
        // Stops when RecordSlot returns to 0 or ten frames past the longest take; frames then
        // counts the take's length.
        for (; frames < kLongestTake + 10 && room.game->Training.RecordSlot != 0; ++frames) {
            // menuKeyAt counts the take's frames from 1, so 40 presses the menu key in the
            // fortieth frame.
            if (frames + 1 == c.menuKeyAt)
                room.Step({'A', 'G', kMenuKey});
            else
                room.Step({'A', 'G'});
            const std::string where = std::string(c.name) + ", frame " + std::to_string(frames + 1);
            const InputState& own = room.game->Seats[0].Input;
            const InputState& dummy = room.game->Seats[1].Input;
            // While recording, player 1's keys drive the dummy's seat: A gives DirX -1, G gives
            // button 2, and player 1's own seat stays still.
            ASSERT_EQ(own.Button, 0) << where;
            ASSERT_EQ(own.DirX, 0) << where;
            ASSERT_EQ(dummy.Button, 2) << where << ": player 1's first weapon";
            ASSERT_EQ(dummy.DirX, -1) << where;
        }
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(room.game->Training.RecordFrames, c.frames) << c.name;
        EXPECT_EQ(room.game->Training.MenuOpen, 0) << c.name << ": the key only ended the take";

        // The next frame is player 1's own again, and the standing dummy's.
        room.Step({'A', 'G'});
        EXPECT_EQ(room.game->Seats[0].Input.DirX, -1) << c.name;
        EXPECT_EQ(room.game->Seats[1].Input.Button, 0) << c.name;
        EXPECT_EQ(room.game->Seats[1].Input.DirX, 0) << c.name;
    }
}

TEST(TrainingFight, TheMenuHoldsTheFightAndLeavesNoTrace) {
    // Two rooms from the same start; one pauses for a while in the middle.
    TrainingRoom plain, paused;
    // Fifty identical frames, so both rooms are in the same state when one of them pauses.
    for (TrainingRoom* room : {&plain, &paused}) {
        room->Start(kLizard, kEuthanasia, Options(kDummyCpu));
        room->ToFight();
        for (int frame = 0; frame < 50; ++frame) room->Step({'D', kFourthWeapon});
    }
    const Game atPause = *paused.game;
    paused.Step({kMenuKey});
    // Thirty frames of alternating keys behind the open menu must move no seat, fire no shot and
    // change no computer state.
    for (int frame = 0; frame < 30; ++frame) paused.Step({frame % 2 ? 'D' : kFourthWeapon});
    for (int s = 0; s < 2; ++s) {
        EXPECT_TRUE(SameBytes(paused.game->Seats[s].Player, atPause.Seats[s].Player)) << "seat " << s + 1 << " moved";
        EXPECT_TRUE(SameBytes(paused.game->Seats[s].Shots, atPause.Seats[s].Shots)) << "seat " << s + 1 << "'s shots";
    }
    EXPECT_TRUE(SameBytes(paused.game->Cpu, atPause.Cpu)) << "the computer thought behind the menu";
    // A free frame first, so the menu key's next press is new and closes the menu.
    paused.Step();
    paused.Step({kMenuKey});
    EXPECT_EQ(paused.game->Training.MenuOpen, 0);

    // After the pause the two rooms must match in seats and in every pixel of the back buffer.
    for (int frame = 0; frame < 20; ++frame) {
        plain.Step({'A', kFourthWeapon});
        paused.Step({'A', kFourthWeapon});
        ASSERT_TRUE(SameBytes(plain.game->Seats, paused.game->Seats)) << frame;
        ASSERT_EQ(std::memcmp(plain.view->BackBuffer.Pixels(), paused.view->BackBuffer.Pixels(),
                              sizeof(std::uint32_t) * kScreenWidth * kScreenHeight),
                  0)
            << "frame " << frame << " after the menu closed";
    }
}

// With its numbers, boxes and refill off, the room plays and draws as the
// fight it stands for: a player 2 dummy as versus, a computer dummy as the
// story's opponent; the same pixels and seats, frame by frame, from the
// introduction on.
TEST(TrainingFight, WithItsExtrasOffItDrawsAndPlaysAsTheFightItStandsFor) {
    struct Case {
        const char* name;
        DummyMode dummy;
        GameMode mode;
    };
    const Case cases[] = {
        {"player 2 as versus", kDummyPlayer2, kVersus},
        {"the computer as the story", kDummyCpu, kWarField},
    };
    struct Hold {
        int frames;
        std::vector<unsigned> keys;
    };
    // Player 1 closes in and fires; player 2 (arrows, NUM5 its second weapon)
    // comes the other way and fires back.
    const Hold holds[] = {
        {140, {}}, {40, {'D', 'S', kFourthWeapon, 0x25, 0x26}}, {60, {'G', 0x65}}, {80, {'W', 'H', 0x27, 0x65}},
        {40, {}},
    };
    for (const Case& c : cases) {
        // Hitboxes keep their default; refill and numbers are turned off so the training room has
        // no extras of its own.
        TrainingOptions options;
        options.dummy = c.dummy;
        options.refill = false;
        options.numbers = false;
        TrainingRoom training, other;
        training.Start(kLizard, kEuthanasia, options);
        other.Start(kLizard, kEuthanasia, options);
        // Only the other room's mode changes, so it plays the ordinary versus or story fight while
        // the training room stays in training mode.
        other.game->Settings.Mode = c.mode;

        int frame = 0;
        bool hit = false;
        // 140 idle frames for the introduction, then 220 of fighting, 360 in all.
        for (const Hold& hold : holds)
            for (int n = 0; n < hold.frames; ++n, ++frame) {
                training.Step(hold.keys);
                other.Step(hold.keys);
                const std::string where = std::string(c.name) + ", frame " + std::to_string(frame) + " stage " +
                                          std::to_string(other.game->Screen.Stage);
                // A knock-out would split the two rooms, so every frame checks that none happened.
                ASSERT_EQ(other.game->Screen.KnockOut, 0) << where << ": the other fight ended";
                ASSERT_EQ(training.game->Screen.Stage, other.game->Screen.Stage) << where;
                ASSERT_TRUE(SameBytes(training.game->Seats, other.game->Seats)) << where;
                ASSERT_TRUE(SameBytes(training.game->Cpu, other.game->Cpu)) << where;
                ASSERT_EQ(std::memcmp(training.view->BackBuffer.Pixels(), other.view->BackBuffer.Pixels(),
                                      sizeof(std::uint32_t) * kScreenWidth * kScreenHeight),
                          0)
                    << where;
                // Any lost armour on either seat proves the comparison went through the hit rules.
                for (const Seat& seat : training.game->Seats) hit = hit || seat.Player.Armor < seat.Machine.Armor;
            }
        EXPECT_EQ(training.game->Screen.Stage, kStageFight) << c.name;
        EXPECT_TRUE(hit) << c.name << ": no hit landed, so the comparison missed the fight's rules";
    }
}

}  // namespace

namespace {

// The boxes are drawn over the frame and taken away before the next: a room
// with them on shows, frame by frame, the room without them plus this frame's
// outlines and nothing else, and plays the same fight.
TEST(TrainingFight, TheBoxesAreOnlyThisFramesOutlines) {
    TrainingOptions with;
    with.dummy = kDummyCpu;
    with.hitboxes = true;
    TrainingOptions without = with;
    without.hitboxes = false;
    TrainingRoom on, off;
    on.Start(kLizard, kEuthanasia, with);
    off.Start(kLizard, kEuthanasia, without);
    auto outlines = std::make_unique<View>();
    // The plan changes every 40 frames and repeats after its four steps.
    const std::vector<unsigned> plan[] = {{'D', kFourthWeapon}, {'S', kFirstWeapon}, {'A', 'W', 'H'}, {}};
    int outlined = 0;
    for (int frame = 0; frame < 450; ++frame) {
        const std::vector<unsigned>& keys = plan[(frame / 40) % std::size(plan)];
        // The introduction shows no field, so no boxes either.
        const bool onField = on.game->Screen.Stage == kStageEntrance || on.game->Screen.Stage == kStageFight;
        on.Step(keys);
        off.Step(keys);
        ASSERT_TRUE(SameBytes(on.game->Seats, off.game->Seats)) << "frame " << frame;

        // The expected outlines are drawn on black from the stepped training game, onto a separate
        // view.
        TCanvas& expected = outlines->BackBuffer;
        expected.Brush.Color = clBlack;
        expected.FillRect(kScreenRect);
        if (onField) DrawHitboxes(expected, *on.game, false);
        const std::uint32_t* shown = on.view->BackBuffer.Pixels();
        const std::uint32_t* plain = off.view->BackBuffer.Pixels();
        const std::uint32_t* lines = expected.Pixels();
        // Black as that canvas stores it, taken from a pixel the outlines did not reach.
        const std::uint32_t black = expected.Pixel(0, 0);
        for (int p = 0; p < kScreenWidth * kScreenHeight; ++p) {
            // Where an outline pixel exists it must be shown, elsewhere the room without boxes
            // decides.
            const std::uint32_t want = lines[p] != black ? lines[p] : plain[p];
            ASSERT_EQ(shown[p], want) << "frame " << frame << " at " << p % kScreenWidth << "," << p / kScreenWidth;
            outlined += lines[p] != black;
        }
    }
    EXPECT_GT(outlined, 0);
}

}  // namespace
