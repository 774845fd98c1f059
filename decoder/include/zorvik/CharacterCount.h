#pragma once
// The width of a text as the tool lays it out in columns.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace mbus {

// The columns a UTF-8 text takes on a terminal or in a text report: one per
// code point, a Cyrillic letter included, so its bytes that do not continue
// a character (10xxxxxx).
[[nodiscard]] constexpr std::size_t CharacterCount(std::string_view utf8) noexcept {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

} // namespace mbus
