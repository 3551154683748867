#pragma once
// What the libFuzzer programs share: a check that stops the run where a rule
// breaks, and the reader of the script of events each input is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#define CHECK(condition)                                                                 \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

// Reads the script; past its end every value is zero, so each script is finite.
class FuzzScript {
public:
    FuzzScript(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // The next sizeof(T) bytes, in the machine's order.
    template <class T>
    T Value() {
        T v{};
        std::uint8_t bytes[sizeof(T)]{};
        for (std::uint8_t& b : bytes) b = Byte();
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }
    // A chunk of up to 255 bytes, as a datagram.
    std::vector<std::uint8_t> Chunk() {
        const std::size_t n = std::min<std::size_t>(Byte(), size_ - at_);
        std::vector<std::uint8_t> out(data_ + at_, data_ + at_ + n);
        at_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
