#pragma once
// What each byte of a long frame means, in plain Russian words, from the
// tables of EN 13757-2 and EN 13757-3 (decoder/tables/). These explain the
// bytes; the record table's descriptions and units are the decoder's own.

#include "MBus.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace mbus {

// "1 байт", "3 байта", "5 байт": a count with its noun in the right form.
[[nodiscard]] std::string ByteCountText(std::size_t count);

// The link layer's fields.
[[nodiscard]] std::string ControlFieldMeaning(std::uint8_t c);
[[nodiscard]] std::string AddressMeaning(std::uint8_t a);
[[nodiscard]] std::string ControlInformationMeaning(std::uint8_t ci);

// The fixed header's fields.
[[nodiscard]] std::string IdentificationMeaning(std::span<const std::uint8_t> idNumber);
// The three letters of the manufacturer field: three 5-bit values, each 64
// below its letter, high letter first. D4 4E (0x4ED4) is "SVT".
[[nodiscard]] std::string ManufacturerLetters(std::uint8_t low, std::uint8_t high);
[[nodiscard]] std::string ManufacturerMeaning(std::span<const std::uint8_t> manufacturer);
[[nodiscard]] std::string VersionMeaning(std::uint8_t version);
[[nodiscard]] std::string MediumMeaning(std::uint8_t medium);
[[nodiscard]] std::string AccessNumberMeaning(std::uint8_t accessNumber);
[[nodiscard]] std::string StatusMeaning(std::uint8_t status);
[[nodiscard]] std::string SignatureMeaning(std::span<const std::uint8_t> signature);

// A record's bytes. index counts the DIFEs from 0; a VIFE is read in the
// light of the VIF and the VIFEs before it.
[[nodiscard]] std::string DifMeaning(std::uint8_t dif);
[[nodiscard]] std::string DifeMeaning(std::uint8_t dife, std::size_t index);
[[nodiscard]] std::string VifMeaning(std::uint8_t vif);
[[nodiscard]] std::string VifeMeaning(std::uint8_t vif, std::span<const std::uint8_t> earlierVifes, std::uint8_t vife);
[[nodiscard]] std::string VariableLengthMeaning(std::uint8_t lvar);
// The data as the decoder decoded it, numbers in the C locale.
[[nodiscard]] std::string DataMeaning(const Block& record);
// The single byte left after the last record.
[[nodiscard]] std::string MdhMeaning(std::uint8_t mdh);

} // namespace mbus
