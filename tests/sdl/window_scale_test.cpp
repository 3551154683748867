// The window's whole scale: how large it opens on a display, and where a resize snaps.
#include <gtest/gtest.h>

#include "sdl/window_scale.h"

namespace {

// Every case scales this client size; x2 is 1594 by 1156.
constexpr PixelSize kClient{797, 578};

// A scale fits when scale × 797 and scale × 578 both fit in nine tenths of the usable area, never
// below 1 and never above kLargestScale. For example, 1772 × 0.9 = 1594.8 holds 1594, but 1771 ×
// 0.9 = 1593.9 does not.
TEST(WindowScale, OpensAtTheLargestWholeScaleThatFitsNineTenthsOfTheUsableArea) {
    struct Case {
        const char* name;
        PixelSize usable;
        int scale;
    };
    const Case cases[] = {
        {"4K: the height decides", {3840, 2160}, 3},
        {"4K less a panel", {3840, 2100}, 3},
        {"1440p", {2560, 1440}, 2},
        {"1080p: x2 would need 1156 rows", {1920, 1080}, 1},
        {"a laptop's 1280 x 800", {1280, 800}, 1},
        {"high density laptop counted in real pixels", {2880, 1800}, 2},
        {"portrait 4K: the width decides", {2160, 3840}, 2},
        {"exactly x2 within nine tenths", {1772, 1285}, 2},
        {"one pixel short of x2 in width", {1771, 1285}, 1},
        {"one pixel short of x2 in height", {1772, 1284}, 1},
        {"smaller than the game", {640, 480}, 1},
        {"nothing usable", {0, 0}, 1},
        {"a wall of displays", {100000, 80000}, kLargestScale},
    };
    for (const Case& c : cases) EXPECT_EQ(FittingScale(kClient, c.usable), c.scale) << c.name;
}

// The lesser of width/797 and height/578 is rounded to the nearest whole number and kept between 1
// and kLargestScale. For example, 3188 by 1200 gives min(4.0, 2.08), which rounds to 2, and 1200
// by 870 gives about 1.505, which rounds to 2.
TEST(WindowScale, AResizedWindowSnapsToTheNearestWholeScaleOfItsLesserStretch) {
    struct Case {
        const char* name;
        PixelSize resized;
        int scale;
    };
    const Case cases[] = {
        {"as it was", {797, 578}, 1},
        {"a little larger", {900, 650}, 1},
        {"past half way to x2", {1200, 870}, 2},
        {"exactly x2", {1594, 1156}, 2},
        {"a little short of x3", {2300, 1700}, 3},
        {"pulled wide only: the height decides", {3000, 578}, 1},
        {"pulled tall only: the width decides", {797, 2000}, 1},
        {"wide and tall, the height less", {3188, 1200}, 2},
        {"shrunk below x1", {300, 200}, 1},
        {"collapsed", {0, 0}, 1},
        {"past the largest", {20000, 15000}, kLargestScale},
    };
    for (const Case& c : cases) EXPECT_EQ(SnappedScale(kClient, c.resized), c.scale) << c.name;
}

}  // namespace
