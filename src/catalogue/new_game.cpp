#include "catalogue/catalogue.h"
#include "machines/catalogue_defs.h"

Game NewGame() {
    Game game{};
    for (Seat& seat : game.Seats)
        for (ArmsData& arms : seat.Arms) arms = BlankWeapon();
    // The reset runs before seat 2 is equipped, so that seat starts with no armour,
    // energy or ammunition of its own until its first fight.
    ResetFight(game);
    game.Seats[0].Player.MachineId = 1;
    game.Seats[1].Player.MachineId = 6;
    EquipSeat(game.Seats[1], 1);

    game.Screen.Stage = kStageTitle;
    for (int seat = 0; seat < 2; ++seat) {
        game.Screen.SelectSide[seat] = 1;
        game.Screen.SelectRow[seat] = 1;
    }
    game.Settings.Mode = kWarField;
    game.Settings.MusicOn = 1;
    game.Cursor = crArrow;
    game.Training = NewTraining();
    game.RandomState = 1;  // the runtime's start when it is never seeded
    return game;
}
