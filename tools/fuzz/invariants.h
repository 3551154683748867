#pragma once
#include <string>

#include "shell/form.h"

// What the rules of the game guarantee after every frame, whatever the input.
// `modeRead` is the Mode at the start of the frame, when the input was read.
// Returns the first broken rule, or an empty string when all hold.
std::string BrokenInvariant(const TForm1& game, std::uint8_t modeRead);
