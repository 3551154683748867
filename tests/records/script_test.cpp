/*
 * Checks the script format for recorded input: key names, hex codes and comments, errors that name
 * file and line, playback of held keys and joystick samples, and recordings that parse back to the
 * same frames. Parse reads a string as a stream named s.txt. Play calls ScriptInput's NextFrame
 * once per frame. Held reads a frame's keys back through FrameInputDevice's keyboard call as a
 * 256-byte state array.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "records/script.h"
#include "records/script_recorder.h"

namespace {

Script Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseScript(in, "s.txt");
}

// The frames a script plays, as the game's keyboard and joystick calls see them.
std::vector<InputFrame> Play(const Script& script, int frames) {
    ScriptInput input(script);
    std::vector<InputFrame> out(frames);
    for (InputFrame& frame : out) input.NextFrame(frame);
    return out;
}

bool Held(const InputFrame& frame, unsigned code) {
    FrameInputDevice device;
    device.frame = frame;
    std::uint8_t state[256] = {};
    device.keyboard(state);
    // A held key reads as 0x80; any other value counts as not held.
    return state[code] == 0x80;
}

TEST(ScriptParse, KeyNamesAndComments) {
    Script script = Parse(
        "# warm-up\n"
        "\n"
        "2 a D left NUM7 0x0d 9   # mixed case and codes\n"
        "  1\n");
    // Comment and blank lines add no step, and the frame total sums the steps: 2 + 1 = 3.
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.frames, 3);
    KeySet expected;
    // Letters map to their uppercase codes, LEFT to 0x25, NUM7 to 0x67, a hex code to itself and
    // the digit 9 to 0x39, whatever the case of the name.
    for (unsigned code : {0x41u, 0x44u, 0x25u, 0x67u, 0x0Du, 0x39u}) expected.set(code);
    EXPECT_EQ(script.steps[0].frames, 2);
    EXPECT_EQ(script.steps[0].keys, expected);
    EXPECT_TRUE(script.steps[1].keys.none());
}

TEST(ScriptParse, KeyNamesRoundTrip) {
    for (unsigned code = 0; code < 256; ++code) {
        SCOPED_TRACE(KeyName(code));
        // Every code from 0 to 255 survives KeyName then KeyCode, whether it has a name or falls
        // back to hex as 0x0D does.
        EXPECT_EQ(KeyCode(KeyName(code)), code);
    }
    EXPECT_EQ(KeyName(0x61), "NUM1");
    EXPECT_EQ(KeyName(0x28), "DOWN");
    EXPECT_EQ(KeyName(0x0D), "0x0D");
}

TEST(ScriptParse, BadLinesNameTheLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"0 A", "s.txt:2: frame count must be 1..2147483647, got '0'"},
        {"-1", "s.txt:2: expected a frame count or 'joy', got '-1'"},
        {"3 FOO", "s.txt:2: unknown key 'FOO'"},
        {"3 0x100", "s.txt:2: unknown key '0x100'"},
        {"3 NUM10", "s.txt:2: unknown key 'NUM10'"},
        {"2147483648", "s.txt:2: frame count must be 1..2147483647, got '2147483648'"},
        {"hold 3", "s.txt:2: expected a frame count or 'joy', got 'hold'"},
        {"joy 2 off", "s.txt:2: joystick id must be 0 or 1, got '2'"},
        {"joy 0 on", "s.txt:2: expected 'joy ID X Y BUTTONS' or 'joy ID off'"},
        {"joy 0 1 2", "s.txt:2: expected 'joy ID X Y BUTTONS' or 'joy ID off'"},
        {"joy 0 65536 0 0", "s.txt:2: joystick X must be 0..65535, got '65536'"},
        {"joy 1 0 -5 0", "s.txt:2: joystick Y must be 0..65535, got '-5'"},
        {"joy 1 0 0 x", "s.txt:2: joystick BUTTONS must be a 32-bit mask, got 'x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            Parse(std::string("1 A\n") + c.line + "\n");
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ScriptInput, HoldsKeysThenReleasesPastTheEnd) {
    // G is held in frames 0 and 1, nothing in 2, G and V in 3, then nothing past the four-frame
    // end.
    auto frames = Play(Parse("2 G\n1\n1 V G\n"), 6);
    const bool g[] = {true, true, false, true, false, false};
    const bool v[] = {false, false, false, true, false, false};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Held(frames[i], 0x47), g[i]);
        EXPECT_EQ(Held(frames[i], 0x56), v[i]);
        EXPECT_EQ(frames[i].keys.count(), std::size_t(g[i]) + std::size_t(v[i]));
    }
}

TEST(ScriptInput, JoysticksChangeFromTheNextHoldOn) {
    // A joy directive applies from the hold after it: frame 0 has no pad, frames 1 and 2 have pad
    // 1, and frame 3 on has only pad 0.
    auto frames = Play(Parse("1\njoy 1 65535 0 5\n2\njoy 1 off\njoy 0 32768 32768 0\n1\n"), 5);
    FrameInputDevice device;
    JOYINFO sample{};

    device.frame = frames[0];
    EXPECT_FALSE(device.joystick(0, sample));
    EXPECT_FALSE(device.joystick(1, sample));

    for (int i : {1, 2}) {
        device.frame = frames[i];
        ASSERT_TRUE(device.joystick(1, sample));
        EXPECT_EQ(sample.wXpos, 65535u);
        EXPECT_EQ(sample.wYpos, 0u);
        EXPECT_EQ(sample.wButtons, 5u);
        EXPECT_FALSE(device.joystick(0, sample));
    }
    // The last directive's joysticks stay as they are past the script's end.
    for (int i : {3, 4}) {
        device.frame = frames[i];
        EXPECT_FALSE(device.joystick(1, sample));
        ASSERT_TRUE(device.joystick(0, sample));
        EXPECT_EQ(sample.wXpos, 32768u);
    }
    // Ids other than 0 and 1 report no joystick.
    EXPECT_FALSE(device.joystick(2, sample));
}

TEST(ScriptRecorder, MergesEqualFramesAndReplaysExactly) {
    std::vector<InputFrame> live(7);
    live[1].keys.set(0x41);
    live[2].keys.set(0x41);
    live[3].keys.set(0x41);
    live[3].joyPresent[0] = true;
    live[3].joySample[0] = JOYINFO{100, 200, 0, 3};
    for (int i = 4; i < 7; ++i) {
        live[i].joyPresent[0] = true;
        live[i].joySample[0] = JOYINFO{100, 200, 0, 3};
        live[i].keys.set(0x61);
        live[i].keys.set(0x0D);
    }
    live[6].joyPresent[0] = false;

    std::ostringstream text;
    ScriptRecorder recorder(text);
    // Frame 3 differs from frames 1 and 2 only by its pad, so the A run splits into 2 and 1. A joy
    // line is written before the step it first applies to, without the sample's third field. Keys
    // are listed by code, so 0x0D comes before NUM1 at 0x61.
    for (const InputFrame& frame : live) recorder.Frame(frame);
    recorder.Finish();
    EXPECT_EQ(text.str(),
              "1\n"
              "2 A\n"
              "joy 0 100 200 3\n"
              "1 A\n"
              "2 0x0D NUM1\n"
              "joy 0 off\n"
              "1 0x0D NUM1\n");

    Script script = Parse(text.str());
    // The steps add up to 1 + 2 + 1 + 2 + 1 = 7 frames.
    EXPECT_EQ(script.frames, 7);
    auto replayed = Play(script, 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replayed[i].keys, live[i].keys);
        for (int id = 0; id < 2; ++id) {
            EXPECT_EQ(replayed[i].joyPresent[id], live[i].joyPresent[id]);
            if (!live[i].joyPresent[id]) continue;
            EXPECT_EQ(replayed[i].joySample[id].wXpos, live[i].joySample[id].wXpos);
            EXPECT_EQ(replayed[i].joySample[id].wYpos, live[i].joySample[id].wYpos);
            EXPECT_EQ(replayed[i].joySample[id].wButtons, live[i].joySample[id].wButtons);
        }
    }
}

}  // namespace
