#pragma once
// The telegrams a master sends (EN 13757-2) and the secondary address it
// selects a meter by (EN 13757-3).

#include <zorvik/FrameCheck.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace meterlink {

inline constexpr std::uint8_t ShortFrameStart = 0x10;
inline constexpr std::uint8_t LongFrameStart = mbus::StartByte;
using mbus::StopByte;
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
// Of SND_UD that resets the meter's application, and that sends it data
// (such as a new primary address: DIF 01, VIF 7A, the address).
inline constexpr std::uint8_t ApplicationResetCI = 0x50;
inline constexpr std::uint8_t DataSendCI = 0x51;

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

// A selection: the ID's digits, then manufacturer, version and medium, each
// of them left open (all bits set) or matched whole.
struct SecondaryAddress {
    SecondaryId id;
    std::uint16_t manufacturer = 0xFFFF;
    std::uint8_t version = 0xFF;
    std::uint8_t medium = 0xFF;
};

// The ID's digit at `position` counted from the left (0: the highest), 0xF for any.
[[nodiscard]] int DigitAt(const SecondaryId& id, int position);
[[nodiscard]] SecondaryId WithDigit(SecondaryId id, int position, int digit);
// "6000FFFF"
[[nodiscard]] QString DigitsOf(const SecondaryId& id);
inline constexpr int SecondaryIdDigits = 8;

// "09264317", or with wildcards "0926FFFF"; up to eight decimal digits or F,
// shorter numbers are filled with leading zeros. Nothing for other text.
[[nodiscard]] std::optional<SecondaryId> ParseSecondaryId(QStringView text);

// The arithmetic sum of the bytes, modulo 256.
[[nodiscard]] inline std::uint8_t Checksum(QByteArrayView bytes) {
    return mbus::ByteSum({reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())});
}

// 10 C A CS 16
[[nodiscard]] QByteArray ShortFrame(std::uint8_t control, std::uint8_t address);
[[nodiscard]] QByteArray ReqUd2(std::uint8_t address, bool frameCountBit);
// SND_UD to 253 with CI 0x52: the ID, then manufacturer, version and medium
// left open (FF bytes), so that only the ID decides.
[[nodiscard]] QByteArray SelectionFrame(const SecondaryId& id);
[[nodiscard]] QByteArray SelectionFrame(const SecondaryAddress& address);
// SND_UD: 68 L L 68 C A CI data CS 16.
[[nodiscard]] QByteArray SndUd(std::uint8_t address, std::uint8_t ci, const QByteArray& data = {});
// The data of SND_UD with CI 51 that gives a meter a new primary address.
[[nodiscard]] QByteArray NewAddressRecord(std::uint8_t newAddress);

// The CI that switches a meter to this speed (B8: 300 baud … BF: 38400), or
// nothing for a speed that has none.
[[nodiscard]] std::optional<std::uint8_t> BaudRateCI(int baud);

} // namespace meterlink
