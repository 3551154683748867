#pragma once
#include <cstddef>
#include <cstdint>

// FNV-1a over bytes, carried on from `h`: what the two computers compare, so it
// must be the same on every machine.
constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ull;

inline std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t h = kFnvStart) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}
