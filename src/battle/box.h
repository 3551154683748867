#pragma once
#include <cstdint>

// A box by its edges; touching edges do not overlap, and an inside-out box
// overlaps nothing.
struct Box {
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Right;
    std::int32_t Bottom;
};

constexpr Box BoxAround(std::int32_t x, std::int32_t y, std::int32_t halfW, std::int32_t halfH) {
    return {x - halfW, y - halfH, x + halfW, y + halfH};
}

constexpr bool Overlap(const Box& a, const Box& b) {
    const std::int32_t left = a.Left > b.Left ? a.Left : b.Left;
    const std::int32_t right = a.Right < b.Right ? a.Right : b.Right;
    const std::int32_t top = a.Top > b.Top ? a.Top : b.Top;
    const std::int32_t bottom = a.Bottom < b.Bottom ? a.Bottom : b.Bottom;
    return left < right && top < bottom;
}
