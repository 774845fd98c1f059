#pragma once
// Zorvik's M-Bus decoder: accepts the long frame a meter sends in answer to
// REQ_UD2 (EN 13757-2), checks it and splits its variable data structure
// (CI 0x72, EN 13757-3) into described data records.

#include <zorvik/ByteList.h>
#include <zorvik/RecordText.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mbus {

// What is wrong with a frame the decoder rejects, and where, in the order
// the checks are made (EN 13757-2 long frame).
struct FrameFault {
    enum class Kind : std::uint8_t {
        Start,              // byte 0 or 3 is not 68
        Length,             // the two L bytes differ
        Stop,               // no 16 where L puts the stop byte
        ControlInformation, // CI is not 72 (variable data structure)
        TooShort,           // L leaves no room for the fixed header
        Checksum,
    };
    Kind kind = Kind::Start;
    std::size_t offset = 0; // the failing byte's place in the frame
    int expected = 0;       // the byte that should stand there (TooShort: the least L)
    int found = -1;         // the byte that stands there, -1 when there is none (the bytes end, or L < 3 leaves no CI field)
    friend bool operator==(const FrameFault&, const FrameFault&) = default;
};

// Every failure of the decoder; what() is the (Russian) message in UTF-8.
class EMbusError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    EMbusError(const std::string& message, const FrameFault& fault) : std::runtime_error(message), fault_(fault) {}

    // Why AnswerFromSlave rejected the frame; empty for the other failures
    // (an index out of range, a record that cannot be described).
    [[nodiscard]] const std::optional<FrameFault>& Fault() const noexcept { return fault_; }

private:
    std::optional<FrameFault> fault_;
};

// Why the scan of the data records ended (EN 13757-3).
enum class ScanEnd : std::uint8_t {
    Complete,         // the records fill the data to its last byte
    Mdh,              // one byte was left over: MDH()
    ManufacturerData, // DIF 0F: manufacturer-specific data to the end
    MoreRecords,      // DIF 1F: as 0F, and more records follow in the next telegram
    UnsupportedData,  // a data field the decoder does not read (ScanBlocksError() names it)
    Overrun,          // a record runs past the data (ScanBlocksError() names it)
};

// Where the scan ended: the frame offset of the first byte no record holds
// (the MDH, the DIF that stopped the scan; the checksum when complete).
struct ScanStop {
    ScanEnd end = ScanEnd::Complete;
    std::uint16_t offset = 0;
    friend bool operator==(ScanStop, ScanStop) = default;
};

// The part of a long frame from the C field on, copied raw. Only the first
// UserDataSize bytes of UserData are ever read: a new frame is left unfilled
// there, so that a new decoder spares the fill of 256 bytes.
struct LongFrame {
    std::uint8_t C_Field = 0;
    std::uint8_t A_Field = 0;
    std::uint8_t CI_Field = 0;
    std::array<std::uint8_t, 256> UserData;
    std::uint8_t UserDataSize = 0; // L - 3, modulo 256
};

// The 12-byte fixed header at the start of a variable data structure.
struct VDS_FixedDataRecordHeader {
    std::array<std::uint8_t, 4> IDNumber; // 8 BCD digits, low pair first
    std::array<std::uint8_t, 2> Manufacture;
    std::uint8_t Version;
    std::uint8_t Medium;
    std::uint8_t AccessN;
    std::uint8_t Status;
    std::array<std::uint8_t, 2> Signature;
};

// The frame's layout before its data records (EN 13757-2 long frame): start
// byte, L twice, start byte, C, A and CI, then the fixed header.
inline constexpr std::size_t ControlFieldOffset = 4; // C: the first byte that L counts
inline constexpr std::size_t ControlBytes = 3;       // C, A and CI, counted by L before the user data
inline constexpr std::size_t CIFieldOffset = ControlFieldOffset + 2;
inline constexpr std::size_t FixedHeaderOffset = ControlFieldOffset + ControlBytes;
inline constexpr std::size_t FixedHeaderSize = sizeof(VDS_FixedDataRecordHeader);
inline constexpr std::size_t FirstRecordOffset = FixedHeaderOffset + FixedHeaderSize;
// The bytes around the L counted ones: start, L, L, start before, checksum and stop after.
inline constexpr std::size_t FramingBytes = 6;

// The identification number a fixed header carries: eight BCD digits, low
// pair first; a pair with a non-decimal digit counts 0.
[[nodiscard]] std::int32_t IdentificationNumber(const std::array<std::uint8_t, 4>& bcd) noexcept;

struct VDS_DATA {
    VDS_FixedDataRecordHeader Header;
    std::array<std::uint8_t, 256> Data; // the data records; zero past DataSize
    std::uint8_t DataSize;              // UserDataSize - 12, modulo 256
    std::uint8_t MDH;                   // the one byte left after the last record, else 0
};

// The DIF split into its bit fields.
struct DIF_BLOCK {
    std::uint8_t ExtensionBit;  // bit 7
    std::uint8_t LSB;           // bit 6, lowest bit of the storage number
    std::uint8_t FunctionField; // bits 5-4: instantaneous, maximum, minimum, during error
    std::uint8_t DataField;     // bits 3-0
};

// What the DIFE chain carries. Each DIFE k (from 0) adds storage bits
// 1+4k.., tariff bits 2k.. and subunit bit k; the standard allows ten DIFEs,
// so the fields are wide enough for ten (storage 41 bits, tariff 20, subunit 10).
struct DIFE_BLOCK {
    std::uint8_t ExtensionBit; // always 0
    std::uint16_t DeviceUnit;
    std::uint32_t Tariff;
    std::uint64_t StorageNumber;
};

// The most DIFEs a record may carry; bits of further DIFEs are not read.
inline constexpr std::size_t MostDifes = 10;

enum class ValueTypes : std::uint8_t { vtInt, vtBigInt, vtBCD, vtSingle, vtStr, vtDate, vtDateTime, vtShort, vtSmall };

inline constexpr std::array<std::string_view, 9> ValueTypeNames = {
    "vtInt", "vtBInt", "vtBCD", "vtSngl", "vrStr", "vtDate", "vtDateTime", "vtShortInt", "vtSmallInt",
};

[[nodiscard]] constexpr std::string_view ValueTypeName(ValueTypes t) noexcept {
    return ValueTypeNames[static_cast<std::size_t>(t)];
}

// Days since 30 December 1899 (DayCountEpoch), the time of day as the fraction.
struct TDateTime {
    double days = 0;
    friend bool operator==(TDateTime, TDateTime) = default;
};

// A record's text value: 8-bit bytes, no code page implied.
struct ByteString {
    std::string bytes;
    friend bool operator==(const ByteString&, const ByteString&) = default;
};

// The tagged value of a record. std::uint8_t only ever holds the initial zero.
using TaggedValue = std::variant<std::uint8_t, std::int8_t, std::int16_t, std::int32_t, std::int64_t, double,
                                 ByteString, TDateTime>;

// The value as a number: integers widened, a date-time as its day count, a
// byte string read as a decimal number in the notation of the global C++
// locale (EMbusError when it is not one).
[[nodiscard]] double ValueAsDouble(const TaggedValue& value);

struct DescVIF {
    std::int32_t lCode = 0; // matching description row (1..36), -1 when none matched
    RecordText Description;
    RecordText asUnit;
    double Mult = 0;
};

// A run of frame bytes: the 0-based frame offset of its first byte (the
// first start byte is 0) and how many bytes it holds.
struct FrameSpan {
    std::uint16_t offset = 0;
    std::uint16_t size = 0;

    [[nodiscard]] constexpr std::size_t end() const noexcept { return std::size_t{offset} + size; }
    friend bool operator==(FrameSpan, FrameSpan) = default;
};

// Where each part of a record was read from, as 0-based frame offsets,
// recorded by the scanner as it reads. An extension chain is one run: DIFE k
// lies at DIFE.offset + k. The parts follow each other in this order.
struct BlockPlaces {
    std::uint16_t DIF = 0;
    FrameSpan DIFE;
    std::uint16_t VIF = 0;
    std::optional<std::uint16_t> UnitCount; // the count byte of a plain-text unit (VIF 0x7C, 0xFC)
    FrameSpan Unit;                         // the plain-text unit's bytes
    FrameSpan VIFE;
    std::optional<std::uint16_t> Length; // the length byte of variable-length data (data field 0xD)
    FrameSpan Data;

    // The whole record, DIF to last data byte.
    [[nodiscard]] constexpr FrameSpan Record() const noexcept {
        return {DIF, static_cast<std::uint16_t>(Data.end() - DIF)};
    }
    friend bool operator==(const BlockPlaces&, const BlockPlaces&) = default;
};

// One decoded data record.
struct Block {
    // Every member has its initializer. Provided, this constructor spares a
    // new record in the list the zero fill of value-initialisation. DV and
    // Places are value-initialised all the same: their zeros, padding
    // included, take a few wide stores instead of one per member.
    Block() noexcept {} // NOLINT(modernize-use-equals-default): "= default" would bring the zero fill back
    // The one-byte fields first, together, so that no padding lies between
    // them and the wider ones.
    std::uint8_t DIF = 0;
    std::uint8_t VIF = 0;
    ValueTypes VType = ValueTypes::vtInt;
    std::uint8_t Valid = 0;
    std::uint8_t SummerTime = 0;
    std::uint8_t LVAR = 0; // the length byte of variable-length data (data field 0xD), else 0
    DIF_BLOCK DB{};
    std::int32_t VORLA_DB_CODE = 0;
    ByteList DIFE;
    RecordText VIFString; // plain-text unit in reading order (sent last character first): one code point per byte, UTF-8
    ByteList VIFStringBytes; // the plain-text unit's bytes as received
    ByteList VIFE;
    ByteList Value; // data bytes as received, low byte first for numbers
    TaggedValue varValue;
    DescVIF DV{};
    DIFE_BLOCK DE{};
    double VORLA_MULT = 0;
    RecordText VORLA_DESC;
    BlockPlaces Places{};
};

using TDescVIFNotify = std::function<void(Block&)>;

// One decoder per frame: construct, AnswerFromSlave, read, discard. A decoder
// may also be reused: each accepted frame replaces everything the one before
// left, and a call that throws (a rejected frame, a failed description, an
// exception from the hook, which passes through unchanged) leaves the decoder
// exactly as it was before the call.
class TMbusHelper {
public:
    // Provided, so that a const decoder can be declared although its frame
    // copy starts unfilled (see LongFrame).
    TMbusHelper() noexcept {} // NOLINT(modernize-use-equals-default)

    // Accepts one long frame or throws EMbusError. Reads bytes[0 .. count) only.
    void AnswerFromSlave(const std::uint8_t* bytes, std::size_t count);
    void AnswerFromSlave(std::span<const std::uint8_t> bytes) { AnswerFromSlave(bytes.data(), bytes.size()); }

    [[nodiscard]] std::int32_t PrimaryID() const noexcept { return LFrame.A_Field; }
    [[nodiscard]] std::uint8_t ControlField() const noexcept { return LFrame.C_Field; }
    // Whether ControlField() is what a meter answers REQ_UD2 with (RSP_UD:
    // 08, 18, 28 or 38); the decoder reads the frame either way.
    [[nodiscard]] bool IsMeterAnswer() const noexcept;
    [[nodiscard]] std::int32_t IDNumber() const noexcept;
    [[nodiscard]] std::string MeterType() const;
    [[nodiscard]] std::string MeterVersionID() const;
    [[nodiscard]] std::int32_t MeterVersionIDInt() const noexcept { return Header().Version; }
    [[nodiscard]] std::string DataInHex() const;
    [[nodiscard]] VDS_DATA VData() const noexcept;

    [[nodiscard]] std::uint8_t MDH() const noexcept { return FMDH; }
    // The frame offset of the byte the scan left over as the MDH; empty when
    // no byte was left over (MDH() is then 0, as it is for a left-over 0x00).
    [[nodiscard]] std::optional<std::uint16_t> MDHOffset() const noexcept { return FMDHOffset; }
    [[nodiscard]] std::int32_t Count() const noexcept { return static_cast<std::int32_t>(ABlocks.size()); }
    [[nodiscard]] Block Item(std::int32_t Index) const { return GetItem(Index); }
    [[nodiscard]] double ItemVorlaValue(std::int32_t Index) const { return GetItemVorlaValue(Index); }

    [[nodiscard]] const std::string& ScanBlocksError() const noexcept { return FScanBlocksError; }
    // Why and where the scan of the frame accepted last ended; a decoder that
    // has accepted none reports a complete scan at offset 0.
    [[nodiscard]] ScanStop ScanStopped() const noexcept { return FScanStop; }
    void SetScanBlocksError(std::string text) { FScanBlocksError = std::move(text); }
    [[nodiscard]] const TDescVIFNotify& LocalDescribeVIF() const noexcept { return FLocalDescribeVIF; }
    void SetLocalDescribeVIF(TDescVIFNotify hook) { FLocalDescribeVIF = std::move(hook); }

    // Read-only view of the stored records, for callers that walk them all
    // without copying each one through Item.
    // Valid until the next accepted frame or the decoder's end.
    [[nodiscard]] std::span<const Block> Blocks() const noexcept { return ABlocks; }

private:
    [[nodiscard]] Block GetItem(std::int32_t Index) const;
    [[nodiscard]] double GetItemVorlaValue(std::int32_t Index) const;
    [[nodiscard]] const Block& CheckedItem(std::int32_t Index) const;
    // The fixed header of the frame accepted last; all zero before the first.
    [[nodiscard]] VDS_FixedDataRecordHeader Header() const noexcept;

    // The variable data structure is read from here (VData, Header) rather
    // than kept twice.
    LongFrame LFrame; // NOLINT(cppcoreguidelines-pro-type-member-init): UserData is filled as far as it is read
    std::uint8_t FMDH = 0;
    std::vector<Block> ABlocks;
    TDescVIFNotify FLocalDescribeVIF;
    std::string FScanBlocksError;
    std::optional<std::uint16_t> FMDHOffset;
    ScanStop FScanStop;
};

} // namespace mbus
