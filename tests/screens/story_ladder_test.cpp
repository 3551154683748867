/*
 * Tests that climbing the story ladder after a won fight puts the next opponent of player 1's
 * faction into seat 2, or ends the story after the last rung. Each case sets up a fresh game and
 * view, poses the state a won fight leaves with AfterWonFight, and calls ClimbStoryLadder. The
 * helpers then compare seat 2 with the catalogue and the back buffer with a single colour. Sound
 * goes through the recorder into log, so tests can compare it as text. A second test checks that a
 * beaten id with no rung in the ladder changes nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "data/game.h"
#include "game/frame_step.h"
#include "platform/audio_recorder.h"
#include "platform/view.h"
#include "screens/screen_rules.h"

namespace {

template <class T>
std::vector<unsigned char> Bytes(const T& records) {
    // Copies the object's raw bytes, sizeof(T) of them, so comparing two copies compares every
    // byte, padding included.
    const auto* p = reinterpret_cast<const unsigned char*>(&records);
    return {p, p + sizeof(T)};
}

class StoryLadder : public ::testing::Test {
protected:
    void SetUp() override { StartAfresh(); }

    void StartAfresh() {
        game = std::make_unique<Game>();
        view = std::make_unique<View>();
        // The devices give no input and no clock, so only the recorder can show side effects.
        StartGame(*game, Devices(*view, platform::NoInput(), recorder, platform::NoClock()));
    }

    // The state a won story fight leaves before the ladder runs; player 1's
    // faction picks the ladder.
    void AfterWonFight(Faction faction, int beaten) {
        game->Seats[0].Machine.Faction = faction;
        game->Seats[1].Player.MachineId = beaten;
        game->Screen.Stage = kStageIntroduce;
        game->Seats[0].Player.CanAct = 0;
        game->Seats[1].Player.CanAct = 0;
        game->Seats[0].Player.Decided = 1;
        game->Seats[1].Player.Decided = 1;
        game->Screen.SelectSide[0] = game->Screen.SelectSide[1] = 2;
        game->Screen.SelectRow[0] = game->Screen.SelectRow[1] = 5;
        // The red fill marks the buffer: a middle rung must leave it all red, while the last rung
        // must leave it black.
        view->BackBuffer.Brush.Color = clRed;
        view->BackBuffer.FillRect(TRect{0, 0, 795, 580});
        // Empties the log so that only the ladder's own sounds are compared.
        log.str("");
    }

    bool SeatHolds(int id) const {
        const Seat& seat = game->Seats[1];
        // The whole machine record must equal the catalogue's, and each of the four arms must
        // equal the weapon in the matching slot of the id's loadout.
        if (std::memcmp(&seat.Machine, CatalogueMachine(id), sizeof(MachineData)) != 0) return false;
        for (int k = 0; k < 4; ++k)
            if (std::memcmp(&seat.Arms[k], CatalogueWeapon(CatalogueLoadout(id)[k]), sizeof(ArmsData))) return false;
        return true;
    }

    bool AllOf(TColor colour) const {
        const TCanvas& c = view->BackBuffer;
        // Checks every pixel of the canvas, Width times Height, not just the play area.
        for (int i = 0; i < c.Width() * c.Height(); ++i)
            if (c.Pixels()[i] != colour) return false;
        return true;
    }

    int frame = 0;
    std::ostringstream log;
    platform::AudioRecorder recorder{frame, 3, &log};
    // On the heap: the game value alone is some seventy kilobytes.
    std::unique_ptr<Game> game;
    std::unique_ptr<View> view;
};

TEST_F(StoryLadder, EachLadderWalksToMissionComplete) {
    struct Ladder {
        const char* name;
        Faction faction;
        std::vector<int> opponents;  // in the order they are fought
        int afterComplete;           // who holds the seat once the story is over
    };
    const Ladder ladders[] = {
        {"PetS", kPetS, {1, 2, 3, 4, 9, 11}, 1},
        {"Aps", kAps, {6, 7, 8, 5, 13, 12}, 6},
        {"Secret", kThirdForce, {6, 7, 8, 1, 2, 3, 4}, 1},
    };
    for (const Ladder& ladder : ladders) {
        std::int32_t order[kLongestStory];
        // StoryOpponents fills order and returns how many rungs there are; the table above must
        // match both.
        const int count = StoryOpponents(ladder.faction, order);
        EXPECT_EQ(std::vector<int>(order, order + count), ladder.opponents) << ladder.name << ", as reports list it";
        for (std::size_t i = 0; i < ladder.opponents.size(); ++i) {
            const bool last = i + 1 == ladder.opponents.size();
            // For example, PetS beating 4 leads to 9, and beating 11, the last, leaves machine 1
            // in the seat.
            const int next = last ? ladder.afterComplete : ladder.opponents[i + 1];
            SCOPED_TRACE(std::string(ladder.name) + " beating " + std::to_string(ladder.opponents[i]));
            AfterWonFight(ladder.faction, ladder.opponents[i]);
            ClimbStoryLadder(*game, view->BackBuffer, recorder);

            EXPECT_EQ(game->Seats[1].Player.MachineId, next);
            EXPECT_TRUE(SeatHolds(next));
            // A middle rung only swaps the opponent: the stage, drawing, sound, CanAct and cursors
            // stay as AfterWonFight left them.
            if (!last) {
                EXPECT_EQ(game->Screen.Stage, kStageIntroduce);
                EXPECT_TRUE(AllOf(clRed)) << "the introduction draws the next opponent itself";
                EXPECT_EQ(game->Seats[0].Player.CanAct, 0);
                EXPECT_EQ(game->Screen.SelectRow[0], 5);
                EXPECT_EQ(log.str(), "");
                continue;
            }
            // The last rung clears the screen to black, lets both players act again undecided, and
            // puts each cursor on row 1 of its own side. It logs one effect-stop, stamped with
            // frame 0.
            EXPECT_EQ(game->Screen.Stage, kStageMissionComplete);
            EXPECT_TRUE(AllOf(clBlack));
            for (const Seat& seat : game->Seats) {
                EXPECT_EQ(seat.Player.CanAct, 1);
                EXPECT_EQ(seat.Player.Decided, 0);
            }
            EXPECT_EQ(game->Screen.SelectSide[0], 1);
            EXPECT_EQ(game->Screen.SelectRow[0], 1);
            EXPECT_EQ(game->Screen.SelectSide[1], 2);
            EXPECT_EQ(game->Screen.SelectRow[1], 1);
            EXPECT_EQ(log.str(), "0 effect-stop\n");
        }
    }
}

TEST_F(StoryLadder, ABeatenIdWithoutARungChangesNothing) {
    struct Case {
        Faction faction;
        int beaten;
    };
    // Ids from another ladder, past the end, zero and negative.
    const Case cases[] = {
        {kPetS, 6}, {kPetS, 10}, {kAps, 1}, {kAps, 0}, {kThirdForce, 9}, {kThirdForce, 14}, {kThirdForce, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("beaten id " + std::to_string(c.beaten));
        StartAfresh();
        AfterWonFight(c.faction, c.beaten);
        // The snapshot is a separate heap copy, so the state before the climb can be compared with
        // the state after.
        const auto before = std::make_unique<Game>(*game);

        ClimbStoryLadder(*game, view->BackBuffer, recorder);

        for (int seat = 0; seat < 2; ++seat) {
            const Seat &now = game->Seats[seat], &was = before->Seats[seat];
            EXPECT_EQ(Bytes(now.Player), Bytes(was.Player)) << "seat " << seat;
            EXPECT_EQ(Bytes(now.Machine), Bytes(was.Machine)) << "seat " << seat;
            EXPECT_EQ(Bytes(now.Arms), Bytes(was.Arms)) << "seat " << seat;
        }
        EXPECT_EQ(game->Screen.Stage, kStageIntroduce);
        EXPECT_EQ(game->Screen.SelectRow[1], 5);
        EXPECT_TRUE(AllOf(clRed));
        EXPECT_EQ(log.str(), "");
    }
}

}  // namespace
