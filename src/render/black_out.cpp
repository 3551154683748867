#include <algorithm>

#include "shell/form.h"

// The field is never cleared between frames: everything the last frame drew is
// drawn again in black, so nothing leaves a trail and the rest of the buffer
// costs nothing.
void TForm1::BlackOut() {
    HideData();
    DrawPlayer(1, Player[0], Machine[0]);
    DrawPlayer(1, Player[1], Machine[1]);
    for (int w = 0; w < 8; ++w) {
        const PlayerState& owner = Player[w < 4 ? 0 : 1];
        const ArmsData& arms = Arms[w];
        // A record claiming more ranks or columns than the grid holds visits the grid only.
        const int ranks = std::min(arms.Rows, kArmsRanks), cols = std::min(arms.Cols, kArmsCols);
        for (int i = 0; i < ranks; ++i)
            for (int j = 0; j < cols; ++j) DrawWeapon(j, 1, Shots[w].Grid[i][j], arms, owner);
    }
}
