#pragma once
// Code tables written as the EN 13757 standards write them: each row is a
// byte's coding in bit symbols and what it means, in Russian. Reading a byte
// means taking the first row that fits (or every row that fits, for bit flags)
// and filling in the row's text with the values of its variable bits.
//
// Coding: as BitCoding.h writes it, "0000 1111"; the text may name its letters.
//
// Text: plain words with these fields, each naming one letter of the coding:
//   {n}          the value of the n bits, in decimal;
//   {n:a|b|c|d}  the alternative chosen by the value (one per possible value);
//   {n^-3}       the power of ten 10^(value - 3), written "10^-3", or "1".
// A coding or a text that breaks these rules does not compile, nor does a
// text with a quote, a backslash or a control character: the texts are plain
// words that any output can carry as they are.
//
// Worked example: row {"E010 00nn", "время включения, {n:секунды|минуты|часы|дни}"}
// reads 0x22 (0010 0010, n = 2) as "время включения, часы".
//
// Meanings.cpp reads each table for every byte when the first byte's
// meaning is asked for, and keeps the finished meanings. Reading writes to a
// Text, such as a std::string.

#include "BitCoding.h"

#include <zorvik/PlainBytes.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mbus {

// A filled-in field of a row's text: {letter}, {letter:alternatives}, {letter^offset}.
struct TextField {
    enum class Kind : std::uint8_t { Value, Choice, PowerOfTen };
    char letter = 0;
    Kind kind = Kind::Value;
    std::string_view argument; // the alternatives, or the offset
    std::size_t end = 0;       // just past the closing brace

    // The field that opens at text[start] == '{'; throws (at compile time: does not build) when malformed.
    static constexpr TextField At(std::string_view text, std::size_t start) {
        const std::size_t close = text.find('}', start);
        if (close == std::string_view::npos || start + 1 >= close) throw "a field of a row's text is not closed";
        TextField field;
        field.letter = text[start + 1];
        field.end = close + 1;
        if (start + 2 == close) return field;
        const std::string_view rest = text.substr(start + 3, close - start - 3);
        if (text[start + 2] == ':') field.kind = Kind::Choice;
        else if (text[start + 2] == '^') field.kind = Kind::PowerOfTen;
        else throw "a field of a row's text is {n}, {n:a|b} or {n^k}";
        field.argument = rest;
        return field;
    }

    [[nodiscard]] constexpr int Offset() const {
        int sign = 1;
        std::size_t k = 0;
        if (!argument.empty() && argument[0] == '-') sign = -1, k = 1;
        if (k == argument.size()) throw "a power of ten needs its offset";
        int offset = 0;
        for (; k < argument.size(); ++k) {
            if (argument[k] < '0' || argument[k] > '9') throw "a power of ten's offset is a whole number";
            offset = offset * 10 + (argument[k] - '0');
        }
        return sign * offset;
    }
    [[nodiscard]] constexpr std::size_t ChoiceCount() const noexcept {
        std::size_t count = 1;
        for (char c : argument) count += c == '|' ? 1 : 0;
        return count;
    }
    [[nodiscard]] constexpr std::string_view Choice(unsigned index) const noexcept {
        std::string_view rest = argument;
        for (; index > 0; --index) rest.remove_prefix(rest.find('|') + 1);
        return rest.substr(0, rest.find('|'));
    }
};

// n in decimal digits.
template <class Text> constexpr void AppendDecimal(Text& out, std::size_t n) {
    char digits[20];
    std::size_t k = sizeof digits;
    do digits[--k] = static_cast<char>('0' + n % 10);
    while ((n /= 10) != 0);
    out += std::string_view(digits + k, sizeof digits - k);
}

// "10^-3", "10^2", or "1" for 10^0.
template <class Text> constexpr void PowerOfTenText(Text& out, int exponent) {
    if (exponent == 0) {
        out += '1';
        return;
    }
    out += "10^";
    if (exponent < 0) out += '-';
    AppendDecimal(out, static_cast<std::size_t>(exponent < 0 ? -exponent : exponent));
}

struct CodeRow {
    BitCoding coding;
    std::string_view text;

    consteval CodeRow(BitCoding rowCoding, const char* rowText) : coding(rowCoding), text(rowText) {
        for (const char c : text)
            if (!IsPlainByte(c)) throw "a row's text holds a quote, a backslash or a control character";
        for (std::size_t k = text.find('{'); k != std::string_view::npos; k = text.find('{', k + 1)) {
            const TextField field = TextField::At(text, k);
            const int width = coding.Width(field.letter);
            if (width == 0 || field.letter == 'E') throw "a row's text names a letter its coding does not have";
            if (field.kind == TextField::Kind::Choice && field.ChoiceCount() != (1u << width))
                throw "a choice needs one alternative for every value of its bits";
            if (field.kind == TextField::Kind::PowerOfTen) (void)field.Offset();
        }
    }

    // Appends the row's text for a byte that fits it.
    template <class Text> constexpr void Read(Text& out, std::uint8_t byte) const {
        std::size_t k = 0;
        for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', k)) {
            out += text.substr(k, open - k);
            const TextField field = TextField::At(text, open);
            const unsigned value = coding.Value(field.letter, byte);
            switch (field.kind) {
            case TextField::Kind::Value: AppendDecimal(out, value); break;
            case TextField::Kind::Choice: out += field.Choice(value); break;
            case TextField::Kind::PowerOfTen: PowerOfTenText(out, static_cast<int>(value) + field.Offset()); break;
            }
            k = field.end;
        }
        out += text.substr(k);
    }
};

// Appends the text of the first row that fits; a table ends with a row that fits every byte.
template <class Text> constexpr void FirstFit(Text& out, std::span<const CodeRow> table, std::uint8_t byte) {
    for (const CodeRow& row : table) {
        if (!row.coding.Fits(byte)) continue;
        row.Read(out, byte);
        return;
    }
}

// Appends the texts of every row that fits, joined by "; ".
template <class Text> constexpr void EveryFit(Text& out, std::span<const CodeRow> table, std::uint8_t byte) {
    bool first = true;
    for (const CodeRow& row : table) {
        if (!row.coding.Fits(byte)) continue;
        if (!first) out += "; ";
        first = false;
        row.Read(out, byte);
    }
}

// True when the table's last row fits every byte, so FirstFit always finds one.
template <std::size_t N> consteval bool EndsWithCatchAll(const std::array<CodeRow, N>& table) {
    return N > 0 && table[N - 1].coding.FitsEveryByte();
}

} // namespace mbus
