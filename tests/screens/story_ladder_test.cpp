#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "platform/audio_recorder.h"
#include "shell/form.h"

namespace {

template <class T>
std::vector<unsigned char> Bytes(const T& records) {
    const auto* p = reinterpret_cast<const unsigned char*>(&records);
    return {p, p + sizeof(T)};
}

class StoryLadder : public ::testing::Test {
protected:
    void SetUp() override { platform::install(nullptr, &recorder, nullptr); }
    void TearDown() override { platform::install(nullptr, nullptr, nullptr); }

    // The state a won story fight leaves before the ladder runs.
    void AfterWonFight(int beaten) {
        form->Player[1].MachineId = beaten;
        form->Stage = kStageIntroduce;
        form->Player[0].CanAct = 0;
        form->Player[1].CanAct = 0;
        form->Player[0].Decided = 1;
        form->Player[1].Decided = 1;
        form->SelectSide[0] = form->SelectSide[1] = 2;
        form->SelectRow[0] = form->SelectRow[1] = 5;
        form->Ying.Canvas.Brush.Color = clRed;
        form->Ying.Canvas.FillRect(TRect{0, 0, 795, 580});
        log.str("");
    }

    bool SeatHolds(int id) const {
        const CatalogueEntry& e = kCatalogue[id];
        if (std::memcmp(&form->Machine[1], &form->Machine[e.MachineEntry], sizeof(MachineData)) != 0) return false;
        for (int k = 0; k < 4; ++k)
            if (std::memcmp(&form->Arms[4 + k], &form->Arms[kFirstCatalogueArms + e.Loadout[k]], sizeof(ArmsData)))
                return false;
        return true;
    }

    bool AllOf(TColor colour) const {
        const TCanvas& c = form->Ying.Canvas;
        for (int i = 0; i < c.Width() * c.Height(); ++i)
            if (c.Pixels()[i] != colour) return false;
        return true;
    }

    int frame = 0;
    std::ostringstream log;
    platform::AudioRecorder recorder{frame, 3, &log};
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
};

TEST_F(StoryLadder, EachLadderWalksToMissionComplete) {
    struct Ladder {
        const char* name;
        void (TForm1::*climb)();
        std::vector<int> opponents;  // in the order they are fought
        int afterComplete;           // who holds the seat once the story is over
    };
    const Ladder ladders[] = {
        {"PetS", &TForm1::ShowPetS, {1, 2, 3, 4, 9, 11}, 1},
        {"Aps", &TForm1::ShowAps, {6, 7, 8, 5, 13, 12}, 6},
        {"Secret", &TForm1::ShowSecret, {6, 7, 8, 1, 2, 3, 4}, 1},
    };
    for (const Ladder& ladder : ladders) {
        for (std::size_t i = 0; i < ladder.opponents.size(); ++i) {
            const bool last = i + 1 == ladder.opponents.size();
            const int next = last ? ladder.afterComplete : ladder.opponents[i + 1];
            SCOPED_TRACE(std::string(ladder.name) + " beating " + std::to_string(ladder.opponents[i]));
            AfterWonFight(ladder.opponents[i]);
            (form.get()->*ladder.climb)();

            EXPECT_EQ(form->Player[1].MachineId, next);
            EXPECT_TRUE(SeatHolds(next));
            if (!last) {
                EXPECT_EQ(form->Stage, kStageIntroduce);
                EXPECT_TRUE(AllOf(clRed)) << "the introduction draws the next opponent itself";
                EXPECT_EQ(form->Player[0].CanAct, 0);
                EXPECT_EQ(form->SelectRow[0], 5);
                EXPECT_EQ(log.str(), "");
                continue;
            }
            EXPECT_EQ(form->Stage, kStageMissionComplete);
            EXPECT_TRUE(AllOf(clBlack));
            for (const PlayerState& p : form->Player) {
                EXPECT_EQ(p.CanAct, 1);
                EXPECT_EQ(p.Decided, 0);
            }
            EXPECT_EQ(form->SelectSide[0], 1);
            EXPECT_EQ(form->SelectRow[0], 1);
            EXPECT_EQ(form->SelectSide[1], 2);
            EXPECT_EQ(form->SelectRow[1], 1);
            EXPECT_EQ(log.str(), "0 effect-stop\n");
        }
    }
}

TEST_F(StoryLadder, ABeatenIdWithoutARungChangesNothing) {
    struct Case {
        void (TForm1::*climb)();
        int beaten;
    };
    const Case cases[] = {
        {&TForm1::ShowPetS, 6},   {&TForm1::ShowPetS, 10}, {&TForm1::ShowAps, 1},
        {&TForm1::ShowAps, 0},    {&TForm1::ShowSecret, 9}, {&TForm1::ShowSecret, 14},
        {&TForm1::ShowSecret, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("beaten id " + std::to_string(c.beaten));
        form = std::make_unique<TForm1>();
        AfterWonFight(c.beaten);
        const auto players = Bytes(form->Player), machines = Bytes(form->Machine), arms = Bytes(form->Arms);

        (form.get()->*c.climb)();

        EXPECT_EQ(Bytes(form->Player), players);
        EXPECT_EQ(Bytes(form->Machine), machines);
        EXPECT_EQ(Bytes(form->Arms), arms);
        EXPECT_EQ(form->Stage, kStageIntroduce);
        EXPECT_EQ(form->SelectRow[1], 5);
        EXPECT_TRUE(AllOf(clRed));
        EXPECT_EQ(log.str(), "");
    }
}

}  // namespace
