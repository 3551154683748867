#pragma once
#include <string>

#include "platform/canvas.h"

namespace platform {

// Writes the canvas as a PNG file of its size. False with `error` set when the
// file cannot be written.
bool SaveScreenshot(const TCanvas& canvas, const std::string& path, std::string& error);

}  // namespace platform
