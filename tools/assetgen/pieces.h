#pragma once
#include <vector>

#include "midi.h"

// The three music pieces: title, selection screen and fight.
std::vector<midi::Piece> Pieces();
