#pragma once
// Length and kind of a record's data by the DIF's data field (EN 13757-3,
// table "Data field coding").

#include <zorvik/MBus.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace mbus {

struct DataFieldCoding {
    std::uint8_t lengthCode; // bytes; VariableLength or above means special
    ValueTypes kind;
    std::string_view meaning; // the standard's name of the coding, in Russian
};

inline constexpr std::uint8_t VariableLength = 100; // the length is the first data byte
inline constexpr std::uint8_t Unsupported = 102;    // selection for readout, special functions

namespace data_field {
using enum ValueTypes;
inline constexpr std::array<DataFieldCoding, 16> Codings = {{
    {0, vtInt, "нет данных"},                              // 0000
    {1, vtShort, "8-битное целое"},                        // 0001
    {2, vtSmall, "16-битное целое"},                       // 0010
    {3, vtInt, "24-битное целое"},                         // 0011
    {4, vtInt, "32-битное целое"},                         // 0100
    {4, vtSingle, "32-битное вещественное"},               // 0101
    {6, vtBigInt, "48-битное целое"},                      // 0110
    {8, vtBigInt, "64-битное целое"},                      // 0111
    {Unsupported, vtBigInt, "выбор для считывания"},       // 1000
    {1, vtBCD, "2 цифры BCD"},                             // 1001
    {2, vtBCD, "4 цифры BCD"},                             // 1010
    {3, vtBCD, "6 цифр BCD"},                              // 1011
    {4, vtBCD, "8 цифр BCD"},                              // 1100
    {VariableLength, vtStr, "переменная длина"},            // 1101
    {6, vtBCD, "12 цифр BCD"},                             // 1110
    {Unsupported, vtBCD, "специальная функция"},           // 1111
}};
} // namespace data_field

[[nodiscard]] constexpr const DataFieldCoding& DataFieldInfo(std::uint8_t dif) noexcept {
    return data_field::Codings[dif & 0x0F];
}

// DIF 0x2F, the idle filler: no record; the byte after it is a DIF again.
inline constexpr std::uint8_t IdleFiller = 0x2F;

// How variable-length data is written, by its length byte LVAR.
enum class VariableForm : std::uint8_t {
    Text,        // sent last character first
    PositiveBcd,
    NegativeBcd,
    Binary,      // a signed integer, low byte first
    Raw,         // kept as received
    Reserved,    // its size is unknown: nothing after it can be read
};

struct VariableCoding {
    VariableForm form;
    std::uint8_t length; // data bytes after the length byte
    ValueTypes kind;
};

// EN 13757-3, the length byte of variable-length data. Worked example:
// 0D FD 11 C2 45 23: LVAR C2 is a positive BCD number of 2 bytes, 2345.
[[nodiscard]] constexpr VariableCoding VariableLengthInfo(std::uint8_t lvar) noexcept {
    using enum VariableForm;
    using enum ValueTypes;
    const auto from = [lvar](unsigned first) { return static_cast<std::uint8_t>(lvar - first); };
    if (lvar <= 0xBF) return {Text, lvar, vtStr};
    if (lvar <= 0xC9) return {PositiveBcd, from(0xC0), vtBCD};
    if (lvar >= 0xD0 && lvar <= 0xD9) return {NegativeBcd, from(0xD0), vtBCD};
    if (lvar >= 0xE0 && lvar <= 0xE8) return {Binary, from(0xE0), lvar <= 0xE4 ? vtInt : vtBigInt};
    if (lvar >= 0xE9 && lvar <= 0xEF) return {Raw, from(0xE0), vtStr};
    if (lvar >= 0xF0 && lvar <= 0xFA) return {Raw, from(0xF0), vtStr};
    return {Reserved, 0, vtStr};
}
static_assert(VariableLengthInfo(0xC2).length == 2 && VariableLengthInfo(0xD9).form == VariableForm::NegativeBcd &&
              VariableLengthInfo(0xE5).kind == ValueTypes::vtBigInt && VariableLengthInfo(0xCA).form == VariableForm::Reserved &&
              VariableLengthInfo(0xFB).form == VariableForm::Reserved && VariableLengthInfo(0xF3).length == 3);

} // namespace mbus
