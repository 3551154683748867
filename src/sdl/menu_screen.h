#pragma once
#include "platform/canvas.h"
#include "platform/press.h"

// What the window's own screens (controls, lobby) share: how they read the
// player's presses, and their look.

// What a key or pad press means on the window's own screens (controls, lobby):
// arrows and the d-pad or left stick move, Return and A choose. Escape cancels,
// a pad's B steps back, F1 and a pad's Back or Start leave.
enum class MenuMove { None, Up, Down, Left, Right, Choose, Cancel, Back, Leave };

MenuMove MenuMoveOf(const platform::Press& press);

// Clears the screen to black and writes its heading in the title's font; the
// text after it is bold, in the size and colour the screen sets.
void DrawMenuHeading(TCanvas& c, const char* heading);
