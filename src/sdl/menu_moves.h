#pragma once
#include "platform/press.h"

// What a key or pad press means on the window's own screens (controls, lobby):
// arrows and the d-pad or left stick move, Return and A choose. Escape cancels,
// a pad's B steps back, F1 and a pad's Back or Start leave.
enum class MenuMove { None, Up, Down, Left, Right, Choose, Cancel, Back, Leave };

MenuMove MenuMoveOf(const platform::Press& press);
