/*
 * Drives the training room's takes around each frame: TakePlayback picks a take file by the game's
 * playback slot and loops it into seat 2, while TakeRecording gathers player 1's frames during a
 * recording and, once the game clears RecordSlot, writes them through TakeText as a seat 2 script.
 * Both expect BeforeFrame before each frame, and TakeRecording expects AfterFrame after it.
 */
#include "records/training_takes.h"

#include <filesystem>
#include <iostream>
#include <sstream>

#include "records/output_file.h"
#include "records/script_recorder.h"

TakePlayback::TakePlayback(std::string file, std::string folder, std::uint32_t seed)
    : file_(std::move(file)), folder_(std::move(folder)), random_(seed) {}

void TakePlayback::BeforeFrame(const Game& game, InputFrame& frame) {
    if (!DummyPlaysBack(game)) {
        playing_ = false;
        return;
    }
    // A take restarts when playback resumes after a pause or when the game's reset counter moves.
    if (!playing_ || resets_ != game.Training.Resets) Start(game);
    playing_ = true;
    resets_ = game.Training.Resets;
    take_.Overlay(frame);
}

std::string TakePlayback::Chosen(const Game& game) {
    const std::uint8_t slot = game.Training.PlaybackSlot;
    if (slot == kPlaybackFile) return file_;
    if (folder_.empty()) return "";
    const std::int32_t machine = game.Seats[1].Machine.MachineId;
    // A named slot's path is returned without checking that the file exists; Load reports it if
    // not.
    if (slot != kPlaybackRandom) return TakePath(folder_, machine, slot);
    std::vector<std::string> recorded;
    for (int n = 1; n <= kTakeSlots; ++n) {
        std::error_code error;
        if (std::filesystem::is_regular_file(TakePath(folder_, machine, n), error))
            recorded.push_back(TakePath(folder_, machine, n));
    }
    if (recorded.empty()) return "";
    // With slots 1 and 3 recorded, each is picked with chance one half from the seeded generator.
    return recorded[std::uniform_int_distribution<std::size_t>(0, recorded.size() - 1)(random_)];
}

void TakePlayback::Start(const Game& game) {
    const std::string path = Chosen(game);
    std::string why;
    if (path.empty()) {
        // Nothing recorded yet: the dummy stands, as it does with no take at all.
        take_.Clear();
        return;
    }
    if (take_.Load(path, why)) {
        // Clearing told_ lets a later failure of the same path be reported again.
        told_.clear();
        return;
    }
    if (path != told_) std::cerr << "kravolt: cannot play back " << path << ": " << why << "; the dummy stands\n";
    told_ = path;
}

TakeRecording::TakeRecording(std::string folder) : folder_(std::move(folder)) { frames_.reserve(kLongestTake); }

void TakeRecording::BeforeFrame(const Game& game, const InputFrame& frame) {
    if (game.Training.RecordSlot == 0) return;
    // A slot_ of 0 means no recording was under way, so this frame starts a new take.
    if (slot_ == 0) frames_.clear();
    slot_ = game.Training.RecordSlot;
    // The game ends every take at its longest; a frame past it would be none of the take's.
    if (frames_.size() < std::size_t(kLongestTake)) frames_.push_back(frame);
}

bool TakeRecording::AfterFrame(const Game& game) {
    // Saves only on the first frame after a recording whose RecordSlot is back to 0.
    if (slot_ == 0 || game.Training.RecordSlot != 0) return true;
    const int slot = slot_;
    slot_ = 0;
    if (folder_.empty()) {
        std::cerr << "kravolt: no folder for takes: neither XDG_DATA_HOME nor HOME is set; the take is not kept\n";
        return false;
    }
    std::string error;
    if (WriteWholeFile(TakePath(folder_, game.Seats[1].Machine.MachineId, slot), TakeText(frames_), error)) return true;
    std::cerr << "kravolt: " << error << "; the take is not kept\n";
    return false;
}

std::string TakeText(const std::vector<InputFrame>& frames) {
    std::ostringstream text;
    ScriptRecorder recorder(text);
    for (const InputFrame& frame : frames) recorder.Frame(AsSeatTwo(frame));
    recorder.Finish();
    return text.str();
}
