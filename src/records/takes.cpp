#include "records/takes.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "data/names.h"
#include "platform/seat_keys.h"
#include "records/data_folder.h"

namespace fs = std::filesystem;

std::string TakesFolder() { return DataFolder("training"); }

std::string TakePath(const std::string& folder, std::int32_t machine, int slot) {
    const char* name = MachineName(machine);
    // An id of no machine keeps its takes apart from every machine's all the same.
    const std::string shelf = name ? name : "machine-" + std::to_string(machine);
    return (fs::path(folder) / shelf / ("take-" + std::to_string(slot) + ".script")).string();
}

InputFrame AsSeatTwo(const InputFrame& frame) {
    InputFrame seatTwo;
    for (int bit = 0; bit < kSeatKeyCount; ++bit)
        seatTwo.keys[SeatKeyAt(kSeatKeys[1], bit)] = frame.keys[SeatKeyAt(kSeatKeys[0], bit)];
    seatTwo.joyPresent[1] = frame.joyPresent[0];
    seatTwo.joySample[1] = frame.joySample[0];
    return seatTwo;
}

bool LoopedTake::Load(const std::string& path, std::string& why) {
    Clear();
    std::error_code error;
    if (fs::is_directory(path, error)) {
        why = "it is a folder";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        why = std::strerror(errno);
        return false;
    }
    try {
        script_ = ParseScript(in, path);
    } catch (const ScriptError& e) {
        // The message names the file already said; the line and the fault are what is new.
        why = e.what();
        if (why.starts_with(path + ":")) why = "line " + why.substr(path.size() + 1);
        return false;
    }
    if (script_.frames == 0) {
        why = "it holds no frame";
        return false;
    }
    Restart();
    return true;
}

void LoopedTake::Clear() {
    input_.reset();
    script_ = Script{};
}

void LoopedTake::Restart() {
    played_ = 0;
    // A fresh reader starts as a script does: no key held, no joystick present.
    if (script_.frames > 0) input_.emplace(script_);
}

void LoopedTake::Overlay(InputFrame& frame) {
    InputFrame take;  // nothing held without a take
    if (input_) {
        if (played_ == script_.frames) Restart();
        input_->NextFrame(take);
        ++played_;
    }
    for (int bit = 0; bit < kSeatKeyCount; ++bit) {
        const std::uint8_t code = SeatKeyAt(kSeatKeys[1], bit);
        frame.keys[code] = take.keys[code];
    }
    frame.joyPresent[1] = take.joyPresent[1];
    frame.joySample[1] = take.joySample[1];
}
