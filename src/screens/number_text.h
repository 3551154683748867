#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/canvas.h"

// Writes a label immediately followed by a decimal number, as the screens show
// their figures. The text is built on the stack: no heap inside a frame.
inline void TextOutNumber(TCanvas& canvas, int x, int y, const char* label, std::int32_t value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%d", label, int(value));
    canvas.TextOut(x, y, text);
}
