#pragma once
// The bytes that every output carries as they are. JSON escapes the quote,
// the backslash and the control characters; the texts of the decoder's
// tables hold none of them, which is checked while compiling, so outputs
// copy those texts without looking.

namespace mbus {

constexpr bool IsPlainByte(char c) noexcept {
    return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
}

} // namespace mbus
