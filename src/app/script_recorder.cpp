/*
 * Writes each frame's input as script text. A run of frames with the same keys becomes one line
 * holding the frame count and the names of the held keys. Each change to a joystick's presence or
 * sample gets its own "joy" line. last_ holds the input already written and holdFrames_ counts the
 * frames since. Call Frame once per frame and Finish at the end, or the last run is never written.
 */
#include "app/script_recorder.h"

namespace {

bool SameJoystick(const InputFrame& a, const InputFrame& b, unsigned id) {
    if (a.joyPresent[id] != b.joyPresent[id]) return false;
    // Two absent sticks match whatever stale samples they hold.
    if (!a.joyPresent[id]) return true;
    const JOYINFO& x = a.joySample[id];
    const JOYINFO& y = b.joySample[id];
    return x.wXpos == y.wXpos && x.wYpos == y.wYpos && x.wButtons == y.wButtons;
}

}  // namespace

void ScriptRecorder::FlushHold() {
    // A zero count writes nothing, so a joystick change on the first frame leaves no empty line.
    if (holdFrames_ == 0) return;
    out_ << holdFrames_;
    for (unsigned code = 0; code < 256; ++code)
        if (last_.keys[code]) out_ << ' ' << KeyName(code);
    out_ << '\n';
    holdFrames_ = 0;
}

void ScriptRecorder::Frame(const InputFrame& frame) {
    for (unsigned id = 0; id < 2; ++id) {
        if (SameJoystick(frame, last_, id)) continue;
        FlushHold();
        out_ << "joy " << id;
        if (frame.joyPresent[id]) {
            const JOYINFO& s = frame.joySample[id];
            out_ << ' ' << s.wXpos << ' ' << s.wYpos << ' ' << s.wButtons << '\n';
        } else {
            out_ << " off\n";
        }
        last_.joyPresent[id] = frame.joyPresent[id];
        last_.joySample[id] = frame.joySample[id];
    }
    // The frame that changes the keys starts a new run counted from 1.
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
