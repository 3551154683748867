#pragma once
#include "shell/form.h"

// Runs one frame of the game. An exception that escapes it is reported on
// standard error and the run goes on with the next frame.
void RunFrame(TForm1& form, int frame);
