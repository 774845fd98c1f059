#pragma once
// VIF/VIFE bit patterns in the notation of the EN 13757-3 tables, such as
// "E000 0nnn": read from bit 7 down, "E" the extension bit (not compared),
// "0"/"1" fixed bits, "n" the trailing variable bits, blanks ignored.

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

// Compile-time form for the decoder's own tables: a malformed mask does not build.
consteval Mask CompiledMask(std::string_view text) {
    return ParseMask(text).value();
}

// A mask written as text in a table and compiled where the table is built.
struct MaskText : Mask {
    consteval MaskText(const char* text) : Mask(CompiledMask(text)) {} // NOLINT: implicit on purpose
};

// Interprets the mask text at run time; throws EMbusError "Неверно задана маска VIF"
// for a malformed one.
bool MatchMask(std::string_view mask, std::uint8_t value, std::int32_t& MaskResult);

} // namespace mbus
