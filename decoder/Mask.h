#pragma once
// VIF/VIFE bit patterns in the notation of the EN 13757-3 tables, such as
// "E000 0nnn": read from bit 7 down, "E" the extension bit (not compared),
// "0"/"1" fixed bits, "n" the trailing variable bits, blanks ignored.
// MatchMask reads such a text at run time; the decoder's own masks are
// codings (BitCoding.h) that MatchMask would read alike.

#include "BitCoding.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace mbus {

struct Mask {
    std::uint8_t fixedBits = 0;      // the "1" symbols, in place
    int variableBits = 0;            // how many "n" symbols
    bool ignoresExtensionBit = false; // the mask starts with "E"

    // True when the byte fits; result receives the variable bits either way
    // (left untouched when the mask has eight or more of them).
    constexpr bool Fits(std::uint8_t byte, std::int32_t& result) const noexcept {
        unsigned value = byte;
        if (variableBits == 0) result = 0;
        else if (variableBits < 8) result = static_cast<std::int32_t>(value & ((1u << variableBits) - 1));
        if (ignoresExtensionBit) value &= 0x7F;
        if (variableBits >= 8) return true; // nothing of either side survives the shift
        return (value >> variableBits) == (unsigned{fixedBits} >> variableBits);
    }
};

// Reads a mask; empty when it has more than eight positional symbols.
constexpr std::optional<Mask> ParseMask(std::string_view text) noexcept {
    Mask mask;
    int position = 7;
    unsigned fixed = 0;
    for (char symbol : text) {
        switch (symbol) {
        case ' ': break;
        case 'n': ++mask.variableBits; break;
        case '1':
            if (position >= 0) fixed |= 1u << position;
            --position;
            break;
        default: --position; break; // "E", "0" and anything else take a position
        }
    }
    if (position < -1) return std::nullopt;
    mask.fixedBits = static_cast<std::uint8_t>(fixed);
    mask.ignoresExtensionBit = !text.empty() && text.front() == 'E';
    return mask;
}

// True when MatchMask reads the coding's text as the coding reads itself:
// the same bytes fit, with the same value of the n bits.
constexpr bool ReadsAsMatchMask(const BitCoding& coding) noexcept {
    const std::optional<Mask> mask = ParseMask(coding.Text());
    if (!mask) return false;
    for (unsigned value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        std::int32_t n = 0;
        const bool fits = mask->Fits(byte, n);
        if (fits != coding.Fits(byte) || (fits && n != static_cast<std::int32_t>(coding.Value('n', byte)))) return false;
    }
    return true;
}

// A mask of the decoder's own: a coding in the standard's form that
// MatchMask reads alike, so that a table of them means what MatchMask finds
// in its texts. Any other does not compile, with the rule it breaks in the
// compiler's message.
struct MaskText : BitCoding {
    consteval MaskText(const char* text) : BitCoding(text) { // NOLINT: implicit on purpose
        if (!ReadsAsMatchMask(*this)) throw "a mask's letters are E for bit 7 and n for the lowest bits alone";
    }
};

// Interprets the mask text at run time; throws EMbusError "Неверно задана маска VIF"
// for a malformed one.
bool MatchMask(std::string_view mask, std::uint8_t value, std::int32_t& MaskResult);

} // namespace mbus
