#pragma once
#include <ostream>

#include "records/script.h"

// Writes the devices of a live run as a script that replays it: equal
// consecutive frames merge into one hold line, and a joystick line is written
// whenever a joystick's presence or sample changes.
class ScriptRecorder {
public:
    explicit ScriptRecorder(std::ostream& out) : out_(out) {}

    void Frame(const InputFrame& frame);
    // Writes the hold still open; call once after the last frame.
    void Finish();

private:
    void FlushHold();

    std::ostream& out_;
    InputFrame last_;  // a script starts with no key held and no joystick present
    int holdFrames_ = 0;
};
