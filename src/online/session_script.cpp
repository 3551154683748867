/*
 * Each frame's inputs for both seats are read through a shared keyboard into the recorder,
 * stopping at the first frame InputsOf cannot give.
 */
#include "online/session_script.h"

#include "records/script_recorder.h"

long WriteSessionScript(const RollbackSession& session, std::ostream& out) {
    out << "# both seats of an online session; replay: kravolt --headless --versus --script FILE\n";
    ScriptRecorder recorder(out);
    SharedKeyboard keyboard;
    long frames = 0;
    for (; session.InputsOf(frames, keyboard.Seats[0], keyboard.Seats[1]); ++frames) {
        InputFrame frame;
        ReadDevice(keyboard, frame);
        recorder.Frame(frame);
    }
    recorder.Finish();
    return frames;
}
