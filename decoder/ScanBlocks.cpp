#include "ScanBlocks.h"

#include "CodePoints.h"
#include "DataField.h"
#include "DescribeVIF.h"
#include "Mask.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace mbus {
namespace {

// The one reader of the record bytes. A byte past the received data reads as
// 0, which ends any extension chain; the caller learns from Overran() that
// the record was cut short.
class RecordReader {
public:
    explicit RecordReader(const VDS_DATA& data) : data_(data.Data), size_(data.DataSize) {}

    std::uint8_t Next() noexcept {
        const std::uint8_t b = position_ < size_ ? data_[position_] : 0;
        ++position_;
        return b;
    }
    // Appends n bytes; only called when they lie inside the received data.
    void Take(std::size_t n, ByteList& into) {
        into.append({data_.data() + position_, n});
        position_ += n;
    }
    [[nodiscard]] bool Overran(std::size_t more = 0) const noexcept { return position_ + more > size_; }
    [[nodiscard]] bool AtLastByte() const noexcept { return position_ + 1 == size_; }
    [[nodiscard]] bool HasRecord() const noexcept { return position_ + 1 < size_; } // two bytes at least
    [[nodiscard]] std::uint8_t LastByte() const noexcept { return data_[size_ - 1]; }

private:
    const std::array<std::uint8_t, 256>& data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

void ReadExtensions(RecordReader& reader, std::uint8_t first, ByteList& into) {
    for (std::uint8_t last = first; last & 0x80;) {
        last = reader.Next();
        into.push_back(last);
    }
}

// 0x7C and 0xFC: the unit follows the VIF as text, its length first.
constexpr MaskText PlainTextVif = "E111 1100";

template <class Integer> Integer LittleEndian(const ByteList& bytes) {
    std::make_unsigned_t<Integer> value = 0;
    for (std::size_t k = bytes.size(); k-- > 0;) value = static_cast<decltype(value)>((value << 8) | bytes[k]);
    return static_cast<Integer>(value);
}

// Each byte's two hex digits read as decimal; a pair with a non-decimal digit counts 0.
std::int64_t Bcd(const ByteList& bytes) {
    std::int64_t sum = 0;
    std::int64_t weight = 1;
    for (std::uint8_t b : bytes) {
        const int high = b >> 4;
        const int low = b & 0x0F;
        if (high <= 9 && low <= 9) sum += (high * 10 + low) * weight;
        weight *= 100;
    }
    return sum;
}

} // namespace

DIF_BLOCK SplitDIF(std::uint8_t dif) noexcept {
    return {static_cast<std::uint8_t>(dif >> 7), static_cast<std::uint8_t>((dif >> 6) & 1),
            static_cast<std::uint8_t>((dif >> 4) & 3), static_cast<std::uint8_t>(dif & 0x0F)};
}

// Storage bits come from the first DIFE only; each DIFE k adds its device-unit
// bit at position k and its two tariff bits at position 2k (bytes wrap mod 256).
DIFE_BLOCK DecodeDIFE(const ByteList& dife, std::uint8_t lsb) noexcept {
    DIFE_BLOCK de{0, 0, 0, lsb};
    if (dife.empty()) return de;
    de.StorageNumber = static_cast<std::uint8_t>((dife[0] & 0x0F) * 2 + lsb);
    for (std::size_t k = 0; k < dife.size() && k < 8; ++k) {
        de.DeviceUnit = static_cast<std::uint8_t>(de.DeviceUnit | (((dife[k] >> 6) & 1u) << k));
        if (k < 4) de.Tariff = static_cast<std::uint8_t>(de.Tariff | (((dife[k] >> 4) & 3u) << (2 * k)));
    }
    return de;
}

void DecodeValue(Block& record) {
    record.varValue = std::uint8_t{0};
    const ByteList& bytes = record.Value;
    if (bytes.empty()) return;
    switch (record.VType) {
    case ValueTypes::vtBCD: record.varValue = Bcd(bytes); break;
    case ValueTypes::vtInt: record.varValue = LittleEndian<std::int32_t>(bytes); break;
    case ValueTypes::vtShort: record.varValue = static_cast<std::int8_t>(bytes[0]); break;
    case ValueTypes::vtSmall: record.varValue = LittleEndian<std::int16_t>(bytes); break;
    case ValueTypes::vtBigInt: record.varValue = LittleEndian<std::int64_t>(bytes); break;
    case ValueTypes::vtSingle: {
        float single = 0;
        std::memcpy(&single, bytes.begin(), sizeof single);
        record.varValue = static_cast<double>(single);
        break;
    }
    case ValueTypes::vtStr:
        record.varValue = ByteString{{reinterpret_cast<const char*>(bytes.begin()), bytes.size()}};
        break;
    case ValueTypes::vtDate:
    case ValueTypes::vtDateTime: break; // dates come from the description step
    }
}

ScanOutcome ScanBlocks(const VDS_DATA& data, const TDescVIFNotify& hook) {
    ScanOutcome outcome;
    // Every record takes two bytes at least (DIF and VIF): the list never has to move.
    outcome.blocks.reserve(data.DataSize / 2);
    RecordReader reader(data);
    while (reader.HasRecord()) {
        Block& record = outcome.blocks.emplace_back();
        record.DIF = reader.Next();
        ReadExtensions(reader, record.DIF, record.DIFE);
        record.VIF = reader.Next();
        std::int32_t ignored = 0;
        if (PlainTextVif.Fits(record.VIF, ignored)) {
            for (std::uint8_t count = reader.Next(); count > 0; --count)
                AppendCodePoint(record.VIFString, reader.Next());
        }
        ReadExtensions(reader, record.VIF, record.VIFE);

        const DataFieldCoding coding = DataFieldInfo(record.DIF);
        record.VType = coding.kind;
        if (coding.lengthCode > VariableLength) {
            outcome.error = "Неподдерживаемый тип данных DIF = " + std::to_string(record.DIF);
            outcome.blocks.pop_back();
            break;
        }
        const std::size_t length = coding.lengthCode == VariableLength ? reader.Next() : coding.lengthCode;
        if (reader.Overran(length)) {
            outcome.error = "Запись " + std::to_string(outcome.blocks.size()) + " выходит за пределы данных пакета";
            outcome.blocks.pop_back();
            return outcome;
        }
        reader.Take(length, record.Value);

        record.DB = SplitDIF(record.DIF);
        record.DE = DecodeDIFE(record.DIFE, record.DB.LSB);
        DecodeValue(record);
        DescribeVIF(record);
        if (hook) hook(record);
    }
    if (reader.AtLastByte()) outcome.mdh = reader.LastByte();
    return outcome;
}

std::size_t RawSize(const Block& record) noexcept {
    std::int32_t ignored = 0;
    // The unit text holds one code point per received byte: count the UTF-8 lead bytes.
    const auto unitBytes = static_cast<std::size_t>(std::count_if(
        record.VIFString.begin(), record.VIFString.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    const bool plainText = PlainTextVif.Fits(record.VIF, ignored);
    const bool variableLength = DataFieldInfo(record.DIF).lengthCode == VariableLength;
    return 1 + record.DIFE.size() + 1 + (plainText ? 1 + unitBytes : 0) + record.VIFE.size() +
           (variableLength ? 1 : 0) + record.Value.size();
}

} // namespace mbus
