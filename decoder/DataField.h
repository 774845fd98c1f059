#pragma once
// Length and kind of a record's data by the DIF's data field (EN 13757-3,
// table "Data field coding").

#include "MBus.h"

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

} // namespace mbus
