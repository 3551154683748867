#pragma once
#include "platform/press.h"
#include "viewer/replay_browser.h"
#include "viewer/viewer_control.h"

// The keys and pad buttons of the replay browser and viewer.
//
// Browser: arrows / d-pad / left stick move, Return / A watches, K / X keeps,
// Delete / Y deletes, then Y or Return / A says yes and N, Escape or B no;
// Escape, N, B, Back or Start go back to the title.
BrowserKey BrowserKeyOf(const platform::Press& press);

// Viewer: Space / A play and pause, Left / Right (d-pad) a frame back and
// forward, Page Up / Up and Page Down / Down five seconds back and forward
// (d-pad up and down too), Home / X from the start, - / + (left and right
// shoulder) slower and faster, Escape / B / Back leave.
ViewerAction ViewerActionOf(const platform::Press& press);

// Which step a pad holds down, followed from its presses and let-goes.
class HeldStep {
public:
    // Follows one press.
    void See(const platform::Press& press);
    // The step held now: the keyboard's arrows, read as they are, or the pad's.
    ViewerAction Held() const;

private:
    ViewerAction pad_ = ViewerAction::None;
};
