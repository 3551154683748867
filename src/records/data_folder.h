#pragma once
#include <string>

// The game's folder `name` among the user's data: $XDG_DATA_HOME/kravolt/NAME,
// else ~/.local/share/kravolt/NAME; empty when neither is known.
std::string DataFolder(const char* name);
