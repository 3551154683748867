#include "platform/shift_jis.h"

#include <iconv.h>

#include <cstddef>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The double-byte range is a table of thousands of characters: the C library's
// converter holds it. Opened once and kept for the run; converting a pair into a
// fixed buffer does not touch the heap.
class DoubleByteDecoder {
public:
    DoubleByteDecoder() : cd_(iconv_open("WCHAR_T", "CP932")) {}
    ~DoubleByteDecoder() {
        if (cd_ != invalid()) iconv_close(cd_);
    }
    DoubleByteDecoder(const DoubleByteDecoder&) = delete;
    DoubleByteDecoder& operator=(const DoubleByteDecoder&) = delete;

    char32_t decode(unsigned char lead, unsigned char trail) const {
        if (cd_ == invalid()) return kReplacement;
        char in[2] = {char(lead), char(trail)};
        wchar_t out[1] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = sizeof in, outLeft = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1) || inLeft != 0) return kReplacement;
        return char32_t(out[0]);
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

const DoubleByteDecoder& decoder() {
    static const DoubleByteDecoder instance;
    return instance;
}

}  // namespace

char32_t NextShiftJis(const char*& p) {
    const auto lead = static_cast<unsigned char>(p[0]);
    if (lead < 0x80) {
        ++p;
        return lead;
    }
    if (lead >= 0xA1 && lead <= 0xDF) {  // half-width katakana
        ++p;
        return 0xFF61 + (lead - 0xA1);
    }
    const auto trail = static_cast<unsigned char>(p[1]);
    if (!isLead(lead) || !isTrail(trail)) {
        ++p;
        return kReplacement;
    }
    p += 2;
    return decoder().decode(lead, trail);
}
