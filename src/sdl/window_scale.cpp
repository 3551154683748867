#include "sdl/window_scale.h"

#include <algorithm>
#include <cmath>

int FittingScale(PixelSize client, PixelSize usable) {
    // In tenths, so a whole scale never fails to fit by a rounding error.
    const long long byWidth = 9LL * usable.width / (10LL * client.width);
    const long long byHeight = 9LL * usable.height / (10LL * client.height);
    return int(std::clamp<long long>(std::min(byWidth, byHeight), 1, kLargestScale));
}

int SnappedScale(PixelSize client, PixelSize resized) {
    const double ratio = std::min(double(resized.width) / client.width, double(resized.height) / client.height);
    return std::clamp(int(std::lround(ratio)), 1, kLargestScale);
}
