#pragma once
// Bytes as the tool writes them: two upper-case hexadecimal digits each.

#include <cstdint>
#include <span>
#include <string>

namespace mbus {

inline void AppendHex(std::string& text, std::uint8_t b) {
    constexpr char Digits[] = "0123456789ABCDEF";
    text += Digits[b >> 4];
    text += Digits[b & 0x0F];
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
