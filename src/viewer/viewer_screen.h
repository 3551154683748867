#pragma once
#include <string>

#include "platform/canvas.h"
#include "replays/replay_file.h"
#include "replays/replay_seeker.h"
#include "viewer/viewer_control.h"

// What the viewer shows: the replay's picture with a strip along its bottom that
// holds the seek bar with the fight's moments, where it stands, the speed, and
// the keys each seat holds. The strip is drawn on a copy: the game's own
// picture stays as the game drew it.
class ViewerScreen {
public:
    // `name`: the file as the player knows it.
    ViewerScreen(std::string name, const Replay& replay);

    const TCanvas& Draw(const ReplaySeeker& seeker, const ViewerControl& control);
    const TCanvas& Canvas() const { return canvas_; }

    // The strip's place, and the seek bar's within it.
    static constexpr int kStripTop = 500;
    static constexpr TRect kBar = {20, 508, 775, 520};

private:
    void DrawBar(const ReplaySeeker& seeker);
    void DrawSeat(int seat, int x, const HeldInput& held);

    std::string name_;
    const Replay& replay_;
    TCanvas canvas_{kScreenWidth, kScreenHeight};
};

// Minutes, seconds and tenths of `frame` at 60 frames a second: "1:05.3".
std::string FrameTime(std::uint32_t frame);
