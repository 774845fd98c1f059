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

// The standard's form of a mask, as the description table writes it: eight
// bit characters with one blank after the fourth, "E" only for bit 7 (the
// extension bit), the "n" bits last. A text in any other form stops the build,
// with the rule it breaks in the compiler's message: ParseMask would read it,
// but not as its writer meant.
consteval void RequireStandardForm(std::string_view text) {
    if (text.size() != 9 || text[4] != ' ') throw "a mask is eight bit characters with one blank after the fourth";
    bool variable = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char symbol = text[k];
        if (k == 4) continue;
        if (symbol != 'E' && symbol != '0' && symbol != '1' && symbol != 'n')
            throw "a mask's bit characters are E, 0, 1 and n";
        if (symbol == 'E' && k != 0) throw "a mask's E stands for bit 7 only";
        if (variable && symbol != 'n') throw "a mask's n bits come last";
        variable = symbol == 'n';
    }
}

// Compile-time form for the decoder's own tables: a mask not in the standard's form does not build.
consteval Mask CompiledMask(std::string_view text) {
    RequireStandardForm(text);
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
