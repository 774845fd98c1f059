#pragma once
// Length and kind of a record's data by the DIF's data field (EN 13757-3,
// table "Data field coding").

#include "MBus.h"

#include <array>
#include <cstdint>

namespace mbus {

struct DataFieldCoding {
    std::uint8_t lengthCode; // bytes; VariableLength or above means special
    ValueTypes kind;
};

inline constexpr std::uint8_t VariableLength = 100; // the length is the first data byte
inline constexpr std::uint8_t Unsupported = 102;    // selection for readout, special functions

namespace data_field {
using enum ValueTypes;
inline constexpr std::array<DataFieldCoding, 16> Codings = {{
    {0, vtInt},                   // 0x0 no data
    {1, vtShort},                 // 0x1 8-bit integer
    {2, vtSmall},                 // 0x2 16-bit integer
    {3, vtInt},                   // 0x3 24-bit integer
    {4, vtInt},                   // 0x4 32-bit integer
    {4, vtSingle},                // 0x5 32-bit real
    {6, vtBigInt},                // 0x6 48-bit integer
    {8, vtBigInt},                // 0x7 64-bit integer
    {Unsupported, vtBigInt},      // 0x8 selection for readout
    {1, vtBCD},                   // 0x9 2-digit BCD
    {2, vtBCD},                   // 0xA 4-digit BCD
    {3, vtBCD},                   // 0xB 6-digit BCD
    {4, vtBCD},                   // 0xC 8-digit BCD
    {VariableLength, vtStr},      // 0xD variable length
    {6, vtBCD},                   // 0xE 12-digit BCD
    {Unsupported, vtBCD},         // 0xF special functions
}};
} // namespace data_field

[[nodiscard]] constexpr DataFieldCoding DataFieldInfo(std::uint8_t dif) noexcept {
    return data_field::Codings[dif & 0x0F];
}

} // namespace mbus
