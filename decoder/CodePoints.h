#pragma once

#include <cstdint>
#include <string>

namespace mbus {

// Appends the byte as the code point of the same value, in UTF-8: how the
// decoder turns received bytes into text without a code page.
inline void AppendCodePoint(std::string& text, std::uint8_t b) {
    if (b < 0x80) {
        text += static_cast<char>(b);
    } else {
        text += static_cast<char>(0xC0 | (b >> 6));
        text += static_cast<char>(0x80 | (b & 0x3F));
    }
}

} // namespace mbus
