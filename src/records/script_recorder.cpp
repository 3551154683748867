/*
 * Compresses a live run's frames into script lines: Frame compares each frame with last_ and
 * counts equal frames in one open hold, which FlushHold writes; Finish must follow the last Frame
 * or that hold is lost.
 */
#include "records/script_recorder.h"

namespace {

bool SameJoystick(const InputFrame& a, const InputFrame& b, unsigned id) {
    if (a.joyPresent[id] != b.joyPresent[id]) return false;
    if (!a.joyPresent[id]) return true;
    const JOYINFO& x = a.joySample[id];
    const JOYINFO& y = b.joySample[id];
    return x.wXpos == y.wXpos && x.wYpos == y.wYpos && x.wButtons == y.wButtons;
}

}  // namespace

void ScriptRecorder::FlushHold() {
    if (holdFrames_ == 0) return;
    WriteHold(out_, holdFrames_, last_.keys);
    holdFrames_ = 0;
}

void ScriptRecorder::Frame(const InputFrame& frame) {
    for (unsigned id = 0; id < 2; ++id) {
        if (SameJoystick(frame, last_, id)) continue;
        // Flushing first puts the joystick line after the earlier frames' hold.
        FlushHold();
        WriteJoystick(out_, id, frame.joyPresent[id], frame.joySample[id]);
        last_.joyPresent[id] = frame.joyPresent[id];
        last_.joySample[id] = frame.joySample[id];
    }
    if (frame.keys != last_.keys) {
        FlushHold();
        last_.keys = frame.keys;
    }
    ++holdFrames_;
}

void ScriptRecorder::Finish() {
    FlushHold();
    out_.flush();
}
