/*
 * Turns the session's input log into a replay script for the headless game and returns how many
 * frames it wrote.
 */
#include "net/session_script.h"

#include "app/script_recorder.h"

long WriteSessionScript(const RollbackSession& session, std::ostream& out) {
    out << "# both seats of an online session; replay: kravolt --headless --versus --script FILE\n";
    ScriptRecorder recorder(out);
    SharedKeyboard keyboard;
    long frames = 0;
    // Stops at the first frame the log does not hold.
    for (; session.InputsOf(frames, keyboard.Seats[0], keyboard.Seats[1]); ++frames) {
        InputFrame frame;
        // Zeroed each frame, since keyboard() only sets the keys that are down.
        std::uint8_t keyState[256] = {};
        keyboard.keyboard(keyState);
        for (unsigned code = 0; code < 256; ++code) frame.keys[code] = keyState[code] != 0;
        for (unsigned id = 0; id < 2; ++id) frame.joyPresent[id] = keyboard.joystick(id, frame.joySample[id]);
        recorder.Frame(frame);
    }
    recorder.Finish();
    return frames;
}
