#pragma once
// A byte's coding as the EN 13757 tables write it: eight symbols from bit 7
// down with one blank after the fourth, "E000 0nnn". "0" and "1" are
// compared; a letter is a bit that is not compared and that a reader may
// name: "E" the extension bit, "n" a value, "A" the ACD bit, "x" a bit of no
// interest. Every table the decoder is built with is written in it; a coding
// in any other form does not compile.

#include <array>
#include <cstdint>
#include <string_view>

namespace mbus {

class BitCoding {
public:
    consteval BitCoding(const char* text) : text_(text) { // NOLINT: implicit, so that tables read as the standard
        const std::string_view coding(text);
        if (coding.size() != 9 || coding[4] != ' ') throw "a coding is eight bit symbols with a blank after the fourth";
        int bit = 7;
        for (std::size_t k = 0; k < coding.size(); ++k) {
            if (k == 4) continue;
            const char symbol = coding[k];
            if (symbol == '0' || symbol == '1') {
                compared_ |= static_cast<std::uint8_t>(1u << bit);
                if (symbol == '1') value_ |= static_cast<std::uint8_t>(1u << bit);
            } else if (!IsLetter(symbol)) {
                throw "a bit symbol is 0, 1 or a letter";
            }
            symbols_[static_cast<std::size_t>(bit)] = symbol;
            --bit;
        }
    }

    [[nodiscard]] constexpr bool Fits(std::uint8_t byte) const noexcept { return (byte & compared_) == value_; }
    [[nodiscard]] constexpr bool FitsEveryByte() const noexcept { return compared_ == 0; }

    // How many bits carry the letter.
    [[nodiscard]] constexpr int Width(char letter) const noexcept {
        int width = 0;
        for (char symbol : symbols_) width += symbol == letter ? 1 : 0;
        return width;
    }
    // The letter's bits of the byte, highest first, as a number.
    [[nodiscard]] constexpr unsigned Value(char letter, std::uint8_t byte) const noexcept {
        unsigned value = 0;
        for (int bit = 7; bit >= 0; --bit)
            if (symbols_[static_cast<std::size_t>(bit)] == letter) value = (value << 1) | ((byte >> bit) & 1u);
        return value;
    }

    // As written in the table.
    [[nodiscard]] constexpr std::string_view Text() const noexcept { return text_; }

    static constexpr bool IsLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

private:
    std::uint8_t compared_ = 0;
    std::uint8_t value_ = 0;
    std::array<char, 8> symbols_{}; // by bit number
    std::string_view text_;
};

} // namespace mbus
