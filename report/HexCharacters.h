#pragma once
// What a character of hex text is to the readers of dumps and logs: a hex
// digit's value (0 to 15), a separator between tokens, or neither. Each
// reader names its own separators: a dump is split by blanks and line breaks
// alone, a log's bytes also by commas and semicolons.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace report {

inline constexpr std::int8_t Separator = -1;
inline constexpr std::int8_t NotHexDigit = -2;

// Classes for the characters 0 to Size - 1.
template <std::size_t Size> constexpr std::array<std::int8_t, Size> HexCharacterClasses(std::string_view separators) {
    std::array<std::int8_t, Size> classes{};
    classes.fill(NotHexDigit);
    for (char c : separators) classes[static_cast<unsigned char>(c)] = Separator;
    for (int d = 0; d < 10; ++d) classes[static_cast<std::size_t>('0' + d)] = static_cast<std::int8_t>(d);
    for (int d = 0; d < 6; ++d) {
        classes[static_cast<std::size_t>('A' + d)] = static_cast<std::int8_t>(10 + d);
        classes[static_cast<std::size_t>('a' + d)] = static_cast<std::int8_t>(10 + d);
    }
    return classes;
}

} // namespace report
