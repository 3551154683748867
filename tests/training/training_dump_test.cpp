/*
 * Drives a training room until player 1's fourth weapon first hits the standing dummy. It then
 * checks that StateJson carries a Training object with the room's options, dummy mode, previous
 * mode and that hit, and that switching the game's mode to war field or versus drops the object.
 */
#include <gtest/gtest.h>

#include "records/state_json.h"
#include "training_room.h"

namespace {

TEST(TrainingDump, OnlyATrainingGameDumpsTheRoomWithItsLastHit) {
    TrainingRoom room;
    TrainingOptions options;
    options.hitboxes = true;
    options.refill = false;
    room.Start(1, 4, options);
    room.ToFight();
    // Readout.Seat stays 0 until a hit lands; 2 is the seat that was hit, so player 1 was the
    // attacker.
    for (int n = 0; n < 200 && room.game->Training.Readout.Seat == 0; ++n) room.Step({'K'});

    const nlohmann::json dump = StateJson(*room.game, room.devices(), 1);
    ASSERT_TRUE(dump.contains("Training"));
    const nlohmann::json& t = dump["Training"];
    EXPECT_EQ(t["Hitboxes"], 1);
    EXPECT_EQ(t["Refill"], 0);
    EXPECT_EQ(t["Numbers"], 1);
    EXPECT_EQ(t["Dummy"], kDummyStand);
    EXPECT_EQ(t["ModeBefore"], kWarField);
    EXPECT_EQ(t["Readout"]["Seat"], 2);
    EXPECT_EQ(t["Readout"]["Weapon"], 3);
    EXPECT_EQ(t["Readout"]["Damage"], room.game->Training.Readout.Damage);
    EXPECT_EQ(t.size(), 16u) << "every field of the room's state";

    for (const GameMode mode : {kWarField, kVersus}) {
        room.game->Settings.Mode = mode;
        EXPECT_FALSE(StateJson(*room.game, room.devices(), 1).contains("Training")) << "mode " << int(mode);
    }
}

}  // namespace
