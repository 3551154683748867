/*
 * Turns the text script format into steps, names keys both ways, writes steps back as text, and
 * replays a script as input one frame at a time. Each line, cut at '#', is either a hold step
 * ("FRAMES KEY...") or a joystick step ("joy ID X Y BUTTONS" or "joy ID off").
 * ScriptInput::NextFrame applies joystick steps as it reaches them and holds each step's key set
 * for that step's count of frames. FrameInputDevice shows one InputFrame to the game as an input
 * device. ReadDevice goes the other way, sampling any device into an InputFrame.
 */
#include "records/script.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace {

struct NamedKey {
    std::string_view name;
    unsigned code;
};

// KeyCode and KeyName share this table, so each arrow name reads back as the same code.
constexpr NamedKey kArrowKeys[] = {
    {"LEFT", 0x25},
    {"UP", 0x26},
    {"RIGHT", 0x27},
    {"DOWN", 0x28},
};
// Each run's codes are its base plus the offset: 'C' is 0x41 + 2 = 0x43, and NUM5 is 0x60 + 5 =
// 0x65.
constexpr unsigned kDigitKeys = 0x30;   // '0'..'9'
constexpr unsigned kLetterKeys = 0x41;  // 'A'..'Z'
constexpr unsigned kNumpadKeys = 0x60;  // numeric keypad 0..9

// A whole token as an unsigned number: decimal, or hexadecimal after "0x".
std::optional<unsigned long long> Number(std::string_view text) {
    int base = 10;
    // "0x" on its own is not taken as a prefix, so base 10 stops at the 'x' and the token is
    // rejected.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Requiring the parse to end at the token's end rejects text such as "12ab". An out-of-range
    // value comes back as an error from from_chars.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

ScriptStep JoyStep(const std::vector<std::string_view>& tokens) {
    constexpr const char* kUsage = "expected 'joy ID X Y BUTTONS' or 'joy ID off'";
    // Three tokens is the "off" form and five the sample form; any other count is a usage error.
    if (tokens.size() != 3 && tokens.size() != 5) throw std::runtime_error(kUsage);
    ScriptStep step;
    auto id = Number(tokens[1]);
    // Rejects, for example, "joy 2 off", and "joy -1 ...", which Number cannot read.
    if (!id || *id > 1) throw std::runtime_error("joystick id must be 0 or 1, got " + Quoted(tokens[1]));
    step.joyId = unsigned(*id);
    if (tokens.size() == 3) {
        if (tokens[2] != "off") throw std::runtime_error(kUsage);
        return step;
    }
    auto x = Number(tokens[2]);
    auto y = Number(tokens[3]);
    if (!x || *x > 65535) throw std::runtime_error("joystick X must be 0..65535, got " + Quoted(tokens[2]));
    if (!y || *y > 65535) throw std::runtime_error("joystick Y must be 0..65535, got " + Quoted(tokens[3]));
    auto buttons = Number(tokens[4]);
    if (!buttons || *buttons > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("joystick BUTTONS must be a 32-bit mask, got " + Quoted(tokens[4]));
    step.joyPresent = true;
    // Z is always written as 0, because the script format has no Z.
    step.joySample = JOYINFO{std::uint32_t(*x), std::uint32_t(*y), 0, std::uint32_t(*buttons)};
    return step;
}

ScriptStep HoldStep(const std::vector<std::string_view>& tokens) {
    auto frames = Number(tokens[0]);
    if (!frames) throw std::runtime_error("expected a frame count or 'joy', got " + Quoted(tokens[0]));
    // The upper bound keeps int(*frames) in range. Zero is refused because NextFrame treats a
    // count of 0 as a joystick step.
    if (*frames < 1 || *frames > unsigned(std::numeric_limits<int>::max()))
        throw std::runtime_error("frame count must be 1.." + std::to_string(std::numeric_limits<int>::max()) +
                                 ", got " + Quoted(tokens[0]));
    ScriptStep step;
    step.frames = int(*frames);
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        auto code = KeyCode(tokens[i]);
        if (!code) throw std::runtime_error("unknown key " + Quoted(tokens[i]));
        // A key named twice sets the same bit, so it counts once.
        step.keys.set(*code);
    }
    return step;
}

}  // namespace

std::optional<unsigned> KeyCode(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Names ignore case: "a", "num3" and "left" all match.
    if (upper.size() == 1 && upper[0] >= 'A' && upper[0] <= 'Z') return kLetterKeys + unsigned(upper[0] - 'A');
    if (upper.size() == 1 && upper[0] >= '0' && upper[0] <= '9') return kDigitKeys + unsigned(upper[0] - '0');
    if (upper.size() == 4 && upper.starts_with("NUM") && upper[3] >= '0' && upper[3] <= '9')
        return kNumpadKeys + unsigned(upper[3] - '0');
    for (const NamedKey& key : kArrowKeys)
        if (upper == key.name) return key.code;
    // Any code up to 0xFF can be given in hex. Number gets the original text and accepts "0X" as
    // well.
    if (upper.size() > 2 && upper.starts_with("0X")) {
        auto code = Number(name);
        if (code && *code <= 0xFF) return unsigned(*code);
    }
    return std::nullopt;
}

std::string KeyName(unsigned code) {
    if (code >= kLetterKeys && code < kLetterKeys + 26) return std::string(1, char('A' + (code - kLetterKeys)));
    if (code >= kDigitKeys && code < kDigitKeys + 10) return std::string(1, char('0' + (code - kDigitKeys)));
    if (code >= kNumpadKeys && code < kNumpadKeys + 10) return "NUM" + std::string(1, char('0' + (code - kNumpadKeys)));
    for (const NamedKey& key : kArrowKeys)
        if (code == key.code) return std::string(key.name);
    constexpr char kHex[] = "0123456789ABCDEF";
    // A code with no name is written as two hex digits, which KeyCode reads back. Example: 13 is
    // written as "0x0D".
    return std::string("0x") + kHex[(code >> 4) & 0xF] + kHex[code & 0xF];
}

Script ParseScript(std::istream& in, const std::string& name) {
    Script script;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string_view text(line);
        // With no '#', find returns npos and substr keeps the whole line.
        text = text.substr(0, text.find('#'));
        auto tokens = Tokens(text);
        if (tokens.empty()) continue;
        try {
            ScriptStep step = tokens[0] == "joy" ? JoyStep(tokens) : HoldStep(tokens);
            // Only hold steps add frames, since a joystick step is one whose count NextFrame reads
            // as 0.
            script.frames += step.frames;
            script.steps.push_back(step);
        } catch (const std::runtime_error& e) {
            // Prefixes the script's name and line, for example "run.txt:4: unknown key 'FOO'".
            throw ScriptError(name + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    // bad() is set by read failures only; reaching the end of the file ends the loop without it.
    if (in.bad()) throw ScriptError(name + ": read error");
    return script;
}

void WriteHold(std::ostream& out, int frames, const KeySet& keys) {
    out << frames;
    // Keys are written in ascending code order, whatever order the script named them in.
    for (unsigned code = 0; code < 256; ++code)
        if (keys[code]) out << ' ' << KeyName(code);
    out << '\n';
}

void WriteJoystick(std::ostream& out, unsigned id, bool present, const JOYINFO& sample) {
    out << "joy " << id;
    // wZpos is left out, as the parser always sets it to 0.
    if (present)
        out << ' ' << sample.wXpos << ' ' << sample.wYpos << ' ' << sample.wButtons << '\n';
    else
        out << " off\n";
}

void ScriptInput::NextFrame(InputFrame& frame) {
    // Applies every joystick step it meets, up to and including the next hold step. Several
    // joystick steps in a row all take effect before this frame.
    while (left_ == 0 && next_ < script_.steps.size()) {
        const ScriptStep& step = script_.steps[next_++];
        if (step.frames == 0) {
            current_.joyPresent[step.joyId] = step.joyPresent;
            current_.joySample[step.joyId] = step.joySample;
        } else {
            current_.keys = step.keys;
            // left_ counts this frame too, which is why it is decremented below on the same call.
            left_ = step.frames;
        }
    }
    // Once the steps run out, keys are released but the joysticks keep their last state. Example:
    // "2 A" gives A, A, then no keys.
    if (left_ == 0)
        current_.keys.reset();
    else
        --left_;
    frame = current_;
}

void FrameInputDevice::keyboard(std::uint8_t keyState[256]) {
    for (unsigned code = 0; code < 256; ++code)
        if (frame.keys[code]) keyState[code] = 0x80;
}

bool FrameInputDevice::joystick(unsigned id, JOYINFO& sample) {
    // Ids above 1 count as absent rather than reading past the two slots.
    if (id > 1 || !frame.joyPresent[id]) return false;
    sample = frame.joySample[id];
    return true;
}

void ReadDevice(platform::InputDevice& device, InputFrame& frame) {
    std::uint8_t keyState[256] = {};
    device.keyboard(keyState);
    // Only the top bit counts as held.
    for (unsigned code = 0; code < 256; ++code) frame.keys[code] = (keyState[code] & 0x80) != 0;
    // A joystick counts as present exactly when the device returns true for it.
    for (unsigned id = 0; id < 2; ++id) frame.joyPresent[id] = device.joystick(id, frame.joySample[id]);
}
