#pragma once
#include <string>

#include "platform/canvas.h"

namespace platform {

// A line of small white text on a dark band, laid over the top-left corner of
// what the window shows. It has a canvas of its own and is drawn afresh only
// when its text changes, so the game's surfaces keep exactly what the game drew.
class OverlayLine {
public:
    void Set(const std::string& text);
    bool Empty() const { return text_.empty(); }
    // Writes the line over `rows` (a width x height picture, `pitch` bytes a row).
    void DrawOver(std::uint32_t* rows, int pitch, int width, int height) const;

private:
    std::string text_;
    TCanvas band_{0, 0};
};

}  // namespace platform
