#pragma once

// The mouse pointer the game shows over its window: the game value holds it,
// so a frame can hide the pointer during a fight.
enum TCursor { crArrow, crNone };
