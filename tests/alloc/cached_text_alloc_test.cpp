// This binary replaces the global allocation functions with counting ones, so it
// holds only tests that are about heap use.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/canvas.h"

// Every allocation made through operator new; the other tests of this binary read it too.
std::atomic<long> g_allocations{0};

namespace {
// Kept out of line: inlined into a delete expression, free() on memory from
// operator new reads to the compiler as a mismatched pair.
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

void drawScreen(TCanvas& c) {
    c.Brush.Color = clBlack;
    c.Font.Color = clYellow;
    c.Font.Height = 30;
    c.Font.Style = fsBold;
    c.TextOut(100, 100, "Mission Complete!!");
    c.Font.Style = fsItalic;
    c.Font.SetSize(12);
    c.TextOut(100, 200, "\x83\x7B\x83\x8B\x83\x67 Armor 1200");  // Shift-JIS, the default character set
    c.Pen.Width = 4;
    c.MoveTo(0, 0);
    c.LineTo(700, 500);
    c.Ellipse(10, 10, 300, 200);
    c.Rectangle(20, 300, 200, 400);
}

}  // namespace

TEST(Allocation, DrawingCachedTextAllocatesNothing) {
    TCanvas c;
    const long before = g_allocations;
    drawScreen(c);
    ASSERT_GT(g_allocations - before, 0) << "the first drawing fills the glyph cache through the counted allocator";

    const long warm = g_allocations;
    for (int i = 0; i < 50; ++i) drawScreen(c);
    EXPECT_EQ(g_allocations - warm, 0);

    // A character not drawn before is new to the cache.
    c.TextOut(0, 0, "Z");
    EXPECT_GT(g_allocations - warm, 0);
}
