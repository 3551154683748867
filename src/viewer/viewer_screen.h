#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "replays/held_input.h"
#include "replays/replay_file.h"
#include "replays/replay_seeker.h"
#include "viewer/viewer_control.h"

// What the strip along the viewer's bottom shows over a picture: where it
// stands among the frames it can reach, whether it plays, a mark beside that
// (the speed, or how a live game is followed), a note, and the keys each seat holds.
struct ViewerStrip {
    const TCanvas* Picture = nullptr;
    std::uint32_t Frame = 0;   // where it stands
    std::uint32_t Frames = 0;  // the last frame it can reach
    std::uint32_t Length = 0;  // the whole bar: a replay's length, which one out of step falls short of
    const std::vector<ReplaySeeker::Moment>* Moments = nullptr;  // none for a live game
    HeldInputs Held;
    const std::string* Seats[2] = {nullptr, nullptr};  // empty or none: "player N"
    bool Playing = true;
    const char* Mark = "";
    std::string Note;
    bool Trouble = false;  // the note in red
};

// The strip of a replay as `seeker` and `control` stand in it.
ViewerStrip ReplayStrip(const Replay& replay, const ReplaySeeker& seeker, const ViewerControl& control);

// What the viewer shows: a picture with a strip along its bottom that holds
// the seek bar with the fight's moments, where it stands, the mark, and the
// keys each seat holds. The strip is drawn on a copy: the game's own picture
// stays as the game drew it.
class ViewerScreen {
public:
    const TCanvas& Draw(const ViewerStrip& strip);
    const TCanvas& Canvas() const { return canvas_; }

    // The strip's place, and the seek bar's within it.
    static constexpr int kStripTop = 500;
    static constexpr TRect kBar = {20, 508, 775, 520};

private:
    void DrawBar(const ViewerStrip& strip);
    void DrawSeat(int seat, int x, const HeldInput& held, const std::string* name);

    TCanvas canvas_{kScreenWidth, kScreenHeight};
};

// Minutes, seconds and tenths of `frame` at 60 frames a second: "1:05.3".
std::string FrameTime(std::uint32_t frame);
