// A fight's start, described in a few values, rebuilds the whole game value.
#include <gtest/gtest.h>

#include <cstring>

#include "replays/fight_start.h"
#include "script_fights.h"

namespace {

// Story fights of each faction (the ladder's later rungs too), versus rounds
// with variants, joysticks and a changed speed and music.
constexpr const char* kScripts[] = {
    "story-aps-won",
    "story-pets-won",
    "story-third-won",
    "story-aps-joystick-won",
    "story-pets-tanlan-music",
    "vs-rounds-1",
    "vs-rounds-2",
    "vs-variants-1",
    "vs-variants-2",
    "vs-joysticks",
    "vs-keyboard-against-joystick",
    "title-settings",
};

// For each corpus script, every frame where the introduce stage's timer is still 0 counts as the
// start of a fight. That frame's description must have no fault, must rebuild a Game equal to the
// played one, and must be recognised by IsStartOfFight.
TEST(FightStart, EveryFightOfTheCorpusStartsWhereItsDescriptionRebuildsIt) {
    for (const char* name : kScripts) {
        SCOPED_TRACE(name);
        int fights = 0;
        PlayScript(CorpusScript(name), [&](const Game& game, FrameInputDevice&) {
            // Returning true keeps the script playing, so frames that are not the first of the
            // introduce stage are passed over without a check.
            if (game.Screen.Stage != kStageIntroduce || game.Screen.StageTimer != 0) return true;
            ++fights;
            const FightOpening start = DescribeStart(game);
            EXPECT_EQ(StartFault(start), "");
            const Game rebuilt = StartOfFight(start);
            // memcmp compares every byte of the two Game values, padding included, so a field the
            // description cannot rebuild shows here as a nonzero result. The fight number in the
            // message tells which start differed.
            EXPECT_EQ(std::memcmp(&rebuilt, &game, sizeof game), 0) << "fight " << fights;
            EXPECT_TRUE(IsStartOfFight(game));
            return true;
        });
        // "title-settings" only changes settings on the title screen and may reach no fight. Every
        // other script must reach at least one fight, so that the loop above checks something.
        if (std::string(name) != "title-settings") {
            EXPECT_GT(fights, 0);
        }
    }
}

TEST(FightStart, AGameElsewhereIsNoStart) {
    PlayScript(CorpusScript("vs-rounds-1"), [](const Game& game, FrameInputDevice&) {
        // The first fight-stage frame is checked, and then false stops the script, so exactly one
        // frame mid-fight is tested.
        if (game.Screen.Stage == kStageFight) {
            EXPECT_FALSE(IsStartOfFight(game));
            return false;
        }
        return true;
    });
}

// Each case changes one field of a default opening to a value StartFault must refuse. Several of
// these values are one past the end of their range, such as kDummyModes, kResetPlaces,
// kPlaybackRandom + 1 and kLongestTake + 1.
TEST(FightStart, ValuesOutOfRangeAreRefused) {
    struct Case {
        const char* name;
        void (*spoil)(FightOpening&);
    };
    const Case cases[] = {
        {"mode", [](FightOpening& s) { s.mode = GameMode(3); }},
        {"machine 0", [](FightOpening& s) { s.machines[0] = 0; }},
        {"machine 14", [](FightOpening& s) { s.machines[1] = 14; }},
        {"ladder", [](FightOpening& s) { s.ladder[1] = 99; }},
        {"ladder no game reaches", [](FightOpening& s) { s.ladder[1] = 0; }},
        {"button", [](FightOpening& s) { s.input[0].Button = 37; }},
        {"dir x", [](FightOpening& s) { s.input[1].DirX = 2; }},
        {"dir y", [](FightOpening& s) { s.input[0].DirY = 4; }},
        {"winner", [](FightOpening& s) { s.winner = 3; }},
        {"title cursor", [](FightOpening& s) { s.titleCursor = 6; }},
        {"frame delay", [](FightOpening& s) { s.frameDelay = 1000; }},
        {"music", [](FightOpening& s) { s.musicOn = 2; }},
        {"dummy", [](FightOpening& s) { s.training.Dummy = kDummyModes; }},
        {"training switch", [](FightOpening& s) { s.training.Hitboxes = 2; }},
        {"reset place", [](FightOpening& s) { s.training.Place = kResetPlaces; }},
        {"playback slot", [](FightOpening& s) { s.training.PlaybackSlot = kPlaybackRandom + 1; }},
        {"title's mode kept by training", [](FightOpening& s) { s.training.ModeBefore = kTraining; }},
        {"menu row", [](FightOpening& s) { s.training.MenuRow = kTrainingMenuRows; }},
        {"take too long", [](FightOpening& s) { s.training.RecordFrames = kLongestTake + 1; }},
        {"hit by no weapon", [](FightOpening& s) { s.training.Readout.Weapon = 5; }},
        {"resets below zero", [](FightOpening& s) { s.training.Resets = -1; }},
    };
    // The default opening must pass. Otherwise every case below would fail for some reason other
    // than its own spoiled field.
    EXPECT_EQ(StartFault(FightOpening{}), "");
    for (const Case& c : cases) {
        FightOpening start;
        // Every case starts from a fresh default, so only its one changed field can cause the
        // refusal.
        c.spoil(start);
        EXPECT_NE(StartFault(start), "") << c.name;
    }
}

}  // namespace
