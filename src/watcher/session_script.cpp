/*
 * Turns a session's confirmed seat inputs into a script. Each frame's two seats are set on one
 * keyboard, read as a device frame and handed to a ScriptRecorder, until the source has no inputs
 * for a frame.
 */
#include "watcher/session_script.h"

#include "records/script_recorder.h"

long WriteSessionScript(const SeatInputsOf& inputsOf, std::ostream& out) {
    out << "# both seats of an online session; replay: kravolt --headless --versus --script FILE\n";
    ScriptRecorder recorder(out);
    SharedKeyboard keyboard;
    long frames = 0;
    // Counts from 0, so when inputs are known for frames 0 to 9, the loop stops at 10 and 10
    // frames are returned.
    for (; inputsOf(frames, keyboard.Seats[0], keyboard.Seats[1]); ++frames) {
        InputFrame frame;
        ReadDevice(keyboard, frame);
        recorder.Frame(frame);
    }
    recorder.Finish();
    return frames;
}

long WriteSessionScript(const RollbackSession& session, std::ostream& out) {
    return WriteSessionScript(
        [&session](std::int64_t f, SeatInput& seat1, SeatInput& seat2) { return session.InputsOf(f, seat1, seat2); },
        out);
}
