#pragma once
// Bytes as the tool writes them: two upper-case hexadecimal digits each.

#include <cstdint>
#include <span>
#include <string>

namespace mbus {

inline constexpr char HexDigits[] = "0123456789ABCDEF";

// b's two digits at `at`; returns their end.
constexpr char* HexPairAt(char* at, std::uint8_t b) {
    *at++ = HexDigits[b >> 4];
    *at++ = HexDigits[b & 0x0F];
    return at;
}

inline void AppendHex(std::string& text, std::uint8_t b) {
    char pair[2];
    HexPairAt(pair, b);
    text.append(pair, 2);
}

[[nodiscard]] inline std::string Hex(std::uint8_t b) {
    std::string text;
    AppendHex(text, b);
    return text;
}

// "04 FB 0C": the bytes separated by single blanks.
[[nodiscard]] inline std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(3 * bytes.size());
    for (std::uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        AppendHex(text, b);
    }
    return text;
}

} // namespace mbus
