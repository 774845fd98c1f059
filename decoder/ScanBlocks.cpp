#include "ScanBlocks.h"

#include "CodePoints.h"
#include "DataField.h"
#include "DescribeVIF.h"
#include "DigitPairs.h"
#include "Mask.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <span>

namespace mbus {
namespace {

// The one reader of the record bytes. It reads the frame by frame offset,
// from the first record on, so where each byte lies is its position. A byte
// past the received data reads as 0, which ends any extension chain; the
// caller learns from Overran() that the record was cut short.
class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> frame) : data_(frame.data()), size_(frame.size()) {}

    std::uint8_t Next() noexcept {
        std::uint8_t b = 0;
        if (position_ < size_) [[likely]]
            b = data_[position_];
        ++position_;
        return b;
    }
    // The next byte where HasRecord has said that it is there.
    std::uint8_t NextOfRecord() noexcept { return data_[position_++]; }
    // Fills the list with the next n bytes; only called when they lie inside the received data.
    FrameSpan Take(std::size_t n, ByteList& into) {
        const FrameSpan span{Offset(), static_cast<std::uint16_t>(n)};
        into.assign_prefix(Rest(), n);
        position_ += n;
        return span;
    }
    // The bytes from the one that Next reads to the frame's end.
    [[nodiscard]] std::span<const std::uint8_t> Rest() const noexcept { return {data_ + position_, size_ - position_}; }
    // The frame offset of the byte that Next reads.
    [[nodiscard]] std::uint16_t Offset() const noexcept { return static_cast<std::uint16_t>(position_); }
    [[nodiscard]] bool Overran(std::size_t more = 0) const noexcept { return position_ + more > size_; }
    [[nodiscard]] bool AtLastByte() const noexcept { return position_ + 1 == size_; }
    [[nodiscard]] bool HasRecord() const noexcept { return position_ + 1 < size_; } // two bytes at least

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = FirstRecordOffset;
};

// Reads the chain that follows a byte with bit 7 set; gives where it lies.
FrameSpan ReadExtensions(RecordReader& reader, std::uint8_t first, ByteList& into) {
    const std::uint16_t offset = reader.Offset();
    for (std::uint8_t last = first; last & 0x80;) {
        last = reader.Next();
        into.push_back(last);
    }
    return {offset, static_cast<std::uint16_t>(into.size())};
}

// A plain-text unit: its count byte, then that many bytes, kept as received
// and, in reading order (the meter sends the last character first), as the
// characters of the same codes.
void ReadPlainTextUnit(RecordReader& reader, Block& record) {
    record.Places.UnitCount = reader.Offset();
    const std::uint8_t count = reader.Next();
    record.Places.Unit = {reader.Offset(), count};
    for (std::uint8_t k = 0; k < count; ++k) record.VIFStringBytes.push_back(reader.Next());
    std::string unit;
    for (std::size_t k = count; k-- > 0;) AppendCodePoint(unit, record.VIFStringBytes[k]);
    record.VIFString = unit;
}

// 0x7C and 0xFC: the unit follows the VIF as text, its length first.
constexpr MaskText PlainTextVif = "E111 1100";

// The first n (1 to 8) bytes of run as a signed number, low byte first, in
// two's complement: 3- and 6-byte integers are signed like the others, FF FF FF
// is -1. On a little-endian host with 8 bytes at hand this is one fixed-size
// load, the bytes past n shifted out; elsewhere, and at the frame's end, byte by byte.
std::int64_t LowByteFirst(std::span<const std::uint8_t> run, std::size_t n) noexcept {
    std::uint64_t value = 0;
    const auto unused = static_cast<int>(64 - 8 * n);
    if constexpr (std::endian::native == std::endian::little) {
        if (run.size() >= sizeof(std::uint64_t)) {
            std::memcpy(&value, run.data(), sizeof value);
            return static_cast<std::int64_t>(value << unused) >> unused;
        }
    }
    for (std::size_t k = n; k-- > 0;) value = (value << 8) | run[k];
    return static_cast<std::int64_t>(value << unused) >> unused;
}

// Each byte's two hex digits read as decimal, low pair first; a pair with a
// non-decimal digit counts 0. A most significant digit F makes the number
// negative (EN 13757-3): 23 F1 is -123.
std::int64_t Bcd(std::span<const std::uint8_t> bytes) {
    const bool negative = (bytes.back() >> 4) == 0x0F;
    std::int64_t sum = 0;
    std::int64_t weight = 1;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const std::uint8_t b = negative && k + 1 == bytes.size() ? bytes[k] & 0x0F : bytes[k];
        sum += DecimalDigitPairs[b] * weight;
        weight *= 100;
    }
    return negative ? -sum : sum;
}

// The DIF's bit fields: extension, lowest storage bit, function, data field.
constexpr DIF_BLOCK SplitDIF(std::uint8_t dif) noexcept {
    return {static_cast<std::uint8_t>(dif >> 7), static_cast<std::uint8_t>((dif >> 6) & 1),
            static_cast<std::uint8_t>((dif >> 4) & 3), static_cast<std::uint8_t>(dif & 0x0F)};
}

// Every DIF split once, at compile time: a record then copies its fields in
// one move instead of shifting and storing each.
consteval std::array<DIF_BLOCK, 256> SplitDIFs() {
    std::array<DIF_BLOCK, 256> split{};
    for (std::size_t dif = 0; dif < split.size(); ++dif) split[dif] = SplitDIF(static_cast<std::uint8_t>(dif));
    return split;
}
constexpr std::array<DIF_BLOCK, 256> SplitDIFTable = SplitDIFs();

// EN 13757-3: each DIFE k (from 0) adds its four storage bits at position
// 1 + 4k, its two tariff bits at 2k and its subunit bit at k. Worked
// example: DIF C4 (storage bit 0 set), DIFE 8F 0F: storage 1 + 15·2 + 15·32 = 511.
// For a record with DIFEs; without, the storage number is the DIF's bit alone.
DIFE_BLOCK DecodeDIFE(const ByteList& dife, std::uint8_t lsb) noexcept {
    DIFE_BLOCK de{0, 0, 0, lsb};
    for (std::size_t k = 0; k < dife.size() && k < MostDifes; ++k) {
        de.StorageNumber |= std::uint64_t{dife[k] & 0x0Fu} << (1 + 4 * k);
        de.Tariff |= ((dife[k] >> 4) & 3u) << (2 * k);
        de.DeviceUnit = static_cast<std::uint16_t>(de.DeviceUnit | (((dife[k] >> 6) & 1u) << k));
    }
    return de;
}

// A new record's value is the unsigned zero that a record without data
// keeps, so the value is set once. That zero owns nothing: the value is made
// in its place, skipping the step of an assignment that first destroys the
// alternative held.
template <class Value> void SetNewValue(Block& record, Value value) {
    std::construct_at(&record.varValue, std::move(value));
}

// Decodes the data bytes of a record just made. run holds them and whatever
// follows them in the frame; form says how variable-length data is written
// (fixed-length data is read by its kind alone, as VariableForm::Raw).
void DecodeValue(Block& record, std::span<const std::uint8_t> run, VariableForm form) {
    const std::span<const std::uint8_t> bytes = record.Value.span();
    if (bytes.empty()) return;
    const auto number = [&] { return LowByteFirst(run, bytes.size()); };
    switch (record.VType) {
    case ValueTypes::vtBCD: SetNewValue(record, form == VariableForm::NegativeBcd ? -Bcd(bytes) : Bcd(bytes)); break;
    case ValueTypes::vtInt: SetNewValue(record, static_cast<std::int32_t>(number())); break;
    case ValueTypes::vtShort: SetNewValue(record, static_cast<std::int8_t>(bytes[0])); break;
    case ValueTypes::vtSmall: SetNewValue(record, static_cast<std::int16_t>(number())); break;
    case ValueTypes::vtBigInt: SetNewValue(record, number()); break;
    case ValueTypes::vtSingle: {
        float single = 0;
        std::memcpy(&single, bytes.data(), sizeof single);
        SetNewValue(record, static_cast<double>(single));
        break;
    }
    case ValueTypes::vtStr: {
        std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (form == VariableForm::Text) std::reverse(text.begin(), text.end()); // sent last character first
        SetNewValue(record, ByteString{std::move(text)});
        break;
    }
    case ValueTypes::vtDate:
    case ValueTypes::vtDateTime: break; // dates come from the description step
    }
}

std::string UnsupportedData(std::uint8_t dif) { return "Неподдерживаемый тип данных DIF = " + std::to_string(dif); }

// A data field that no record has (EN 13757-3): 0F and 1F say what follows.
ScanEnd EndAt(std::uint8_t dif) noexcept {
    switch (dif) {
    case 0x0F: return ScanEnd::ManufacturerData;
    case 0x1F: return ScanEnd::MoreRecords;
    default: return ScanEnd::UnsupportedData;
    }
}

// A typical record is six bytes (DIF, VIF, four data bytes): room for that
// many spares nearly every frame a move of its records, and a frame of
// shorter records makes the list grow once or twice.
constexpr std::size_t TypicalRecordBytes = 6;

} // namespace

ScanOutcome ScanBlocks(std::span<const std::uint8_t> frame, const TDescVIFNotify& hook) {
    ScanOutcome outcome;
    RecordReader reader(frame);
    outcome.blocks.reserve(reader.Rest().size() / TypicalRecordBytes + 1);
    const bool hooked = static_cast<bool>(hook); // the hook is a copy that nothing replaces while the scan runs
    while (reader.HasRecord()) {
        const std::uint16_t difOffset = reader.Offset();
        const std::uint8_t dif = reader.NextOfRecord();
        if (dif == IdleFiller) continue;
        Block& record = outcome.blocks.emplace_back();
        record.Places.DIF = difOffset;
        record.DIF = dif;
        record.Places.DIFE = ReadExtensions(reader, dif, record.DIFE);
        record.Places.VIF = reader.Offset();
        record.VIF = reader.Next();
        if (PlainTextVif.Fits(record.VIF)) ReadPlainTextUnit(reader, record);
        record.Places.VIFE = ReadExtensions(reader, record.VIF, record.VIFE);

        const DataFieldCoding& coding = DataFieldInfo(dif);
        record.VType = coding.kind;
        if (coding.lengthCode > VariableLength) {
            outcome.error = UnsupportedData(dif);
            outcome.stop = {EndAt(dif), difOffset};
            outcome.blocks.pop_back();
            break;
        }
        std::size_t length = coding.lengthCode;
        VariableForm form = VariableForm::Raw;
        if (coding.lengthCode == VariableLength) {
            record.Places.Length = reader.Offset();
            record.LVAR = reader.Next();
            const VariableCoding variable = VariableLengthInfo(record.LVAR);
            if (variable.form == VariableForm::Reserved) {
                outcome.error = UnsupportedData(dif);
                outcome.stop = {ScanEnd::UnsupportedData, difOffset};
                outcome.blocks.pop_back();
                break;
            }
            length = variable.length;
            record.VType = variable.kind;
            form = variable.form;
        }
        if (reader.Overran(length)) {
            outcome.error = "Запись " + std::to_string(outcome.blocks.size()) + " выходит за пределы данных пакета";
            outcome.stop = {ScanEnd::Overrun, difOffset};
            outcome.blocks.pop_back();
            return outcome;
        }
        const std::span<const std::uint8_t> run = reader.Rest();
        record.Places.Data = reader.Take(length, record.Value);

        record.DB = SplitDIFTable[dif];
        record.DE = record.DIFE.empty() ? DIFE_BLOCK{0, 0, 0, record.DB.LSB} : DecodeDIFE(record.DIFE, record.DB.LSB);
        DecodeValue(record, run, form);
        DescribeVIF(record, RecordTexts::OwnNothing);
        if (hooked) hook(record);
    }
    if (outcome.stop.end == ScanEnd::Complete) outcome.stop.offset = reader.Offset();
    // A single byte left over is the MDH, also after a data field the scan could not read.
    if (reader.AtLastByte()) {
        outcome.mdhOffset = reader.Offset();
        outcome.mdh = reader.Next();
        if (outcome.stop.end == ScanEnd::Complete) outcome.stop.end = ScanEnd::Mdh;
    }
    return outcome;
}

} // namespace mbus
