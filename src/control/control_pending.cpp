#include "shell/form.h"

// Placeholder bodies until input decoding lands.
void TForm1::ControlHead() {}
void TForm1::JOYSTATUS(InputState&, JOYINFO) {}
void TForm1::ComputerThinking() {}
