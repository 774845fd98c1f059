#pragma once
// What each byte of a long frame means, in plain Russian words, from the
// tables of EN 13757-2 and EN 13757-3 (decoder/tables/). These explain the
// bytes; the record table's descriptions and units are the decoder's own.

#include <zorvik/MBus.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mbus {

// The meanings of a single byte that every frame has (the link layer's and
// the fixed header's one-byte fields, a record's DIF, VIF and VIFEs) are
// worked out for every byte when the program is built: their functions
// return the finished text, which lives as long as the program.
// Every other function appends its text to `out`, so that a caller that
// explains a whole frame builds each such meaning in one reused string.

// n in decimal digits.
void NumberText(std::string& out, std::size_t n);

// "1 байт", "3 байта", "5 байт": a count with its noun in the right form.
void ByteCountText(std::string& out, std::size_t count);

// The link layer's fields: the length L and its repetition, C, A and CI.
[[nodiscard]] std::string_view LengthMeaning(std::uint8_t l);
[[nodiscard]] std::string_view LengthAgainMeaning(std::uint8_t l);
[[nodiscard]] std::string_view ControlFieldMeaning(std::uint8_t c);
[[nodiscard]] std::string_view AddressMeaning(std::uint8_t a);
[[nodiscard]] std::string_view ControlInformationMeaning(std::uint8_t ci);
// The checksum of an accepted frame, which matched.
[[nodiscard]] std::string_view ChecksumMeaning(std::uint8_t sum);

// The fixed header's fields.
void IdentificationMeaning(std::string& out, std::span<const std::uint8_t> idNumber);
// The three letters of the manufacturer field: three 5-bit values, each 64
// below its letter, high letter first. D4 4E (0x4ED4) is "SVT".
[[nodiscard]] std::string ManufacturerLetters(std::uint8_t low, std::uint8_t high);
void ManufacturerMeaning(std::string& out, std::span<const std::uint8_t> manufacturer);
[[nodiscard]] std::string_view VersionMeaning(std::uint8_t version);
void MediumMeaning(std::string& out, std::uint8_t medium);
[[nodiscard]] std::string_view AccessNumberMeaning(std::uint8_t accessNumber);
[[nodiscard]] std::string_view StatusMeaning(std::uint8_t status);
void SignatureMeaning(std::string& out, std::span<const std::uint8_t> signature);

// A record's bytes. index counts the DIFEs from 0; a VIFE is read in the
// light of the VIF and the VIFEs before it.
[[nodiscard]] std::string_view DifMeaning(std::uint8_t dif);
void DifeMeaning(std::string& out, std::uint8_t dife, std::size_t index);
[[nodiscard]] std::string_view VifMeaning(std::uint8_t vif);
[[nodiscard]] std::string_view VifeMeaning(std::uint8_t vif, std::span<const std::uint8_t> earlierVifes,
                                          std::uint8_t vife);
void VariableLengthMeaning(std::string& out, std::uint8_t lvar);
// The data as the decoder decoded it, numbers in the C locale.
void DataMeaning(std::string& out, const Block& record);
// The single byte left after the last record.
void MdhMeaning(std::string& out, std::uint8_t mdh);

} // namespace mbus
