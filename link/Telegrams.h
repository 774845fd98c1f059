#pragma once
// The telegrams a master sends (EN 13757-2) and the secondary address it
// selects a meter by (EN 13757-3).

#include <QByteArray>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace meterlink {

inline constexpr std::uint8_t ShortFrameStart = 0x10;
inline constexpr std::uint8_t LongFrameStart = 0x68;
inline constexpr std::uint8_t StopByte = 0x16;
inline constexpr std::uint8_t Acknowledge = 0xE5; // the single character a meter confirms with

// Control fields. REQ_UD2 and SND_UD carry the frame count valid bit (FCV);
// the frame count bit (FCB) tells a new request from a repeated one.
inline constexpr std::uint8_t SND_NKE = 0x40;
inline constexpr std::uint8_t REQ_UD2 = 0x5B;
inline constexpr std::uint8_t SND_UD = 0x53;
inline constexpr std::uint8_t FrameCountBit = 0x20;
// A meter's answer with data; ACD and DFC may be set besides.
inline constexpr std::uint8_t RSP_UD = 0x08;
inline constexpr std::uint8_t AccessDemandAndFlowControl = 0x30;

// Control information of SND_UD that selects a meter by its secondary address.
inline constexpr std::uint8_t SelectionCI = 0x52;

// Addresses: 0 (unconfigured) to 250 are primary; a meter selected by its
// secondary address answers at 253.
inline constexpr int LowestPrimaryAddress = 0;
inline constexpr int HighestPrimaryAddress = 250;
inline constexpr std::uint8_t SelectedMeterAddress = 253;
inline constexpr std::uint8_t OnlyMeterAddress = 254; // every meter answers; for a line with one

// The identification number's eight BCD digits, low pair first as on the
// wire; a digit F matches any digit.
struct SecondaryId {
    std::array<std::uint8_t, 4> bcd{};
    friend bool operator==(const SecondaryId&, const SecondaryId&) = default;
};

// "09264317", or with wildcards "0926FFFF"; up to eight decimal digits or F,
// shorter numbers are filled with leading zeros. Nothing for other text.
[[nodiscard]] std::optional<SecondaryId> ParseSecondaryId(QStringView text);

// The arithmetic sum of the bytes, modulo 256.
[[nodiscard]] std::uint8_t Checksum(const QByteArray& bytes);

// 10 C A CS 16
[[nodiscard]] QByteArray ShortFrame(std::uint8_t control, std::uint8_t address);
[[nodiscard]] QByteArray ReqUd2(std::uint8_t address, bool frameCountBit);
// SND_UD to 253 with CI 0x52: the ID, then manufacturer, version and medium
// left open (FF bytes), so that only the ID decides.
[[nodiscard]] QByteArray SelectionFrame(const SecondaryId& id);

} // namespace meterlink
