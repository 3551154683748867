#pragma once

// How large the window shows the game: a whole number of real pixels for each
// of the game's, so no pixel is drawn wider than its neighbour and nothing blurs.

struct PixelSize {
    int width = 0;
    int height = 0;
};

// Past this a window would not fit any display made.
constexpr int kLargestScale = 16;

// The largest whole scale whose window of `client` pixels fits in nine tenths
// of a display's `usable` area, leaving room for the desktop's frame around it;
// 1 on a display too small for even that.
int FittingScale(PixelSize client, PixelSize usable);

// The whole scale nearest to a window the player resized to `resized`, 1 to
// kLargestScale. The axis the player stretched least decides: a window pulled
// wide but not tall is one the player wants as tall as it was.
int SnappedScale(PixelSize client, PixelSize resized);
