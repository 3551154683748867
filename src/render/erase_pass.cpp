#include <algorithm>

#include "render/draw.h"

// The field is never cleared between frames: everything the last frame drew is
// drawn again in black, so nothing leaves a trail and the rest of the buffer
// costs nothing.
void EraseLastFrame(TCanvas& c, const Game& game) {
    EraseStatusPanel(c, game);
    for (const Seat& seat : game.Seats) DrawPlayer(c, kErase, seat.Player, seat.Machine);
    for (const Seat& seat : game.Seats)
        for (int w = 0; w < 4; ++w) {
            const ArmsData& arms = seat.Arms[w];
            // A record claiming more ranks or columns than the grid holds visits the grid only.
            const int ranks = std::min(arms.Rows, kArmsRanks), cols = std::min(arms.Cols, kArmsCols);
            for (int i = 0; i < ranks; ++i)
                for (int j = 0; j < cols; ++j) DrawWeapon(c, j, kErase, seat.Shots[w].Grid[i][j], arms, seat.Player);
        }
}
