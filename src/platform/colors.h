/*
 * Packs three colour channels into the back buffer's 0x00RRGGBB pixel layout and names the fixed
 * colours the game draws with, all computed at compile time.
 */
#pragma once
#include <cstdint>

// Colours are 0x00RRGGBB, the same layout as a pixel of the back buffer.
using TColor = std::uint32_t;

// Each channel keeps only its low 8 bits, so values out of range wrap rather than clamp: 300
// becomes 44. The top byte is always zero, so RGBColor(128, 0, 0) gives 0x800000.
constexpr TColor RGBColor(int r, int g, int b) {
    return (TColor(r & 0xFF) << 16) | (TColor(g & 0xFF) << 8) | TColor(b & 0xFF);
}

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clLime = RGBColor(0, 255, 0);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clYellow = RGBColor(255, 255, 0);
constexpr TColor clAqua = RGBColor(0, 255, 255);
constexpr TColor clFuchsia = RGBColor(255, 0, 255);
constexpr TColor clMaroon = RGBColor(128, 0, 0);
constexpr TColor clGreen = RGBColor(0, 128, 0);
constexpr TColor clNavy = RGBColor(0, 0, 128);
constexpr TColor clOlive = RGBColor(128, 128, 0);
constexpr TColor clPurple = RGBColor(128, 0, 128);
constexpr TColor clTeal = RGBColor(0, 128, 128);
constexpr TColor clGray = RGBColor(128, 128, 128);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clBtnFace = RGBColor(240, 240, 240);
