// Fuzz target for the decoder: the input is a meter's answer as raw bytes.
// Beyond "no crash" it checks that only EMbusError escapes, that indices stay
// in range, that a frame is accepted exactly when its framing (EN 13757-2) is
// sound, that the stored records, laid end to end with the idle fillers
// between them, give back the record bytes of the frame up to where the scan
// stopped, and that every record has its reading by the standard.

#include "FuzzRequire.h"

#include <zorvik/FieldMap.h>
#include <zorvik/MBus.h>
#include <zorvik/StandardReading.h>

#include <algorithm>
#include <optional>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using namespace mbus;
using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t StartByte = 0x68;
constexpr std::uint8_t StopByte = 0x16;
constexpr std::uint8_t VariableDataStructure = 0x72;
constexpr std::size_t FixedHeaderSize = 12;
constexpr std::size_t FirstRecordByte = 7 + FixedHeaderSize;
static_assert(FirstRecordByte == mbus::FirstRecordOffset);
constexpr std::size_t LongestFrame = 255 + 6;

constexpr std::string_view UnsupportedDif = "Неподдерживаемый тип данных DIF = ";
constexpr std::string_view NotAnInteger = "'' is not a valid integer value";

// Data length by the DIF's data field (EN 13757-3), written out again here so
// that the decoder's own table is checked against it: -1 variable, -2 none.
constexpr int DataLength[16] = {0, 1, 2, 3, 4, 4, 6, 8, -2, 1, 2, 3, 4, -1, 6, -2};
constexpr std::uint8_t IdleFiller = 0x2F;

// The data length that variable-length data's length byte gives (EN 13757-3),
// written out again: a text (00-BF), BCD (C0-C9, D0-D9), an integer or raw
// bytes (E0-EF, F0-FA); -2 where the standard reserves the code.
int VariableDataLength(std::uint8_t lvar) {
    if (lvar <= 0xBF) return lvar;
    if (lvar <= 0xC9) return lvar - 0xC0;
    if (lvar >= 0xD0 && lvar <= 0xD9) return lvar - 0xD0;
    if (lvar >= 0xE0 && lvar <= 0xEF) return lvar - 0xE0;
    if (lvar >= 0xF0 && lvar <= 0xFA) return lvar - 0xF0;
    return -2;
}

// The kind that variable-length data decodes to.
ValueTypes VariableDataKind(std::uint8_t lvar) {
    using enum ValueTypes;
    if ((lvar >= 0xC0 && lvar <= 0xC9) || (lvar >= 0xD0 && lvar <= 0xD9)) return vtBCD;
    if (lvar >= 0xE0 && lvar <= 0xE4) return vtInt;
    if (lvar >= 0xE5 && lvar <= 0xE8) return vtBigInt;
    return vtStr;
}

// Storage number, tariff and subunit from the DIF and every DIFE, up to ten.
DIFE_BLOCK ExpectedDife(const Block& record) {
    DIFE_BLOCK de{0, 0, 0, static_cast<std::uint64_t>((record.DIF >> 6) & 1)};
    for (std::size_t k = 0; k < record.DIFE.size() && k < 10; ++k) {
        de.StorageNumber += static_cast<std::uint64_t>(record.DIFE[k] & 0x0F) << (1 + 4 * k);
        de.Tariff += static_cast<std::uint32_t>((record.DIFE[k] >> 4) & 3) << (2 * k);
        de.DeviceUnit = static_cast<std::uint16_t>(de.DeviceUnit + (((record.DIFE[k] >> 6) & 1) << k));
    }
    return de;
}

std::uint8_t Checksum(Bytes frame, std::size_t L) {
    std::uint8_t sum = 0;
    for (std::size_t k = 4; k < L + 4; ++k) sum = static_cast<std::uint8_t>(sum + frame[k]);
    return sum;
}

// Start bytes, length and stop byte are right; more bytes may follow the stop byte.
bool FramingSound(Bytes frame) {
    if (frame.size() < 4 || frame[0] != StartByte || frame[3] != StartByte || frame[1] != frame[2]) return false;
    const std::size_t L = frame[1];
    return frame.size() >= L + 6 && frame[L + 5] == StopByte;
}

// What the decoder must accept: sound framing around a variable data structure
// with room for its fixed header. Shorter structures are rejected by choice.
bool Acceptable(Bytes frame) {
    if (!FramingSound(frame)) return false;
    const std::size_t L = frame[1];
    return L >= 3 + FixedHeaderSize && frame[6] == VariableDataStructure && Checksum(frame, L) == frame[L + 4];
}

std::string Hex(Bytes bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        text += Digits[b >> 4];
        text += Digits[b & 0x0F];
    }
    return text;
}

// VIFString holds one code point U+0000..U+00FF per received byte, in UTF-8.
std::vector<std::uint8_t> ReceivedBytesOf(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto lead = static_cast<std::uint8_t>(text[k]);
        if (lead < 0x80) {
            bytes.push_back(lead);
            continue;
        }
        ZORVIK_FUZZ_REQUIRE((lead == 0xC2 || lead == 0xC3) && k + 1 < text.size());
        const auto trail = static_cast<std::uint8_t>(text[++k]);
        ZORVIK_FUZZ_REQUIRE((trail & 0xC0) == 0x80);
        bytes.push_back(static_cast<std::uint8_t>(((lead & 0x03) << 6) | (trail & 0x3F)));
    }
    return bytes;
}

bool IsPlainTextVif(std::uint8_t vif) { return (vif & 0x7F) == 0x7C; }

// An extension chain: present exactly when its head has bit 7 set, and every
// byte but the last has bit 7 set.
bool ChainIsWhole(std::uint8_t head, const ByteList& chain) {
    if (!(head & 0x80)) return chain.empty();
    if (chain.empty()) return false;
    for (std::size_t k = 0; k + 1 < chain.size(); ++k)
        if (!(chain[k] & 0x80)) return false;
    return !(chain[chain.size() - 1] & 0x80);
}

// The alternative of varValue that each kind decodes to; a time point holds a
// date-time whenever it is valid.
bool ValueFitsKind(const Block& record) {
    const TaggedValue& value = record.varValue;
    using enum ValueTypes;
    switch (record.VType) {
    case vtDate:
    case vtDateTime: return record.Valid == 0 || std::holds_alternative<TDateTime>(value);
    default: break;
    }
    if (record.Value.empty()) return std::holds_alternative<std::uint8_t>(value);
    switch (record.VType) {
    case vtInt: return std::holds_alternative<std::int32_t>(value);
    case vtBigInt:
    case vtBCD: return std::holds_alternative<std::int64_t>(value);
    case vtShort: return std::holds_alternative<std::int8_t>(value);
    case vtSmall: return std::holds_alternative<std::int16_t>(value);
    case vtSingle: return std::holds_alternative<double>(value);
    case vtStr: return std::holds_alternative<ByteString>(value);
    default: return false;
    }
}

void CheckRecord(const Block& record) {
    ZORVIK_FUZZ_REQUIRE(ChainIsWhole(record.DIF, record.DIFE));
    ZORVIK_FUZZ_REQUIRE(ChainIsWhole(record.VIF, record.VIFE));
    ZORVIK_FUZZ_REQUIRE(record.VIFString.empty() || IsPlainTextVif(record.VIF));

    const int length = DataLength[record.DIF & 0x0F];
    ZORVIK_FUZZ_REQUIRE(length != -2 && record.DIF != IdleFiller);
    ZORVIK_FUZZ_REQUIRE(length == -1 || record.Value.size() == static_cast<std::size_t>(length));
    if (length == -1) {
        ZORVIK_FUZZ_REQUIRE(VariableDataLength(record.LVAR) == static_cast<int>(record.Value.size()));
        const bool timePoint = (record.VIF & 0x7E) == 0x6C;
        ZORVIK_FUZZ_REQUIRE(timePoint || record.VType == VariableDataKind(record.LVAR));
    }
    const DIFE_BLOCK de = ExpectedDife(record);
    ZORVIK_FUZZ_REQUIRE(record.DE.StorageNumber == de.StorageNumber && record.DE.Tariff == de.Tariff &&
                        record.DE.DeviceUnit == de.DeviceUnit);

    ZORVIK_FUZZ_REQUIRE(record.DB.ExtensionBit == record.DIF >> 7);
    ZORVIK_FUZZ_REQUIRE(record.DB.LSB == ((record.DIF >> 6) & 1));
    ZORVIK_FUZZ_REQUIRE(record.DB.FunctionField == ((record.DIF >> 4) & 3));
    ZORVIK_FUZZ_REQUIRE(record.DB.DataField == (record.DIF & 0x0F));
    ZORVIK_FUZZ_REQUIRE(record.DE.ExtensionBit == 0);

    ZORVIK_FUZZ_REQUIRE(record.DV.lCode == -1 || (record.DV.lCode >= 1 && record.DV.lCode <= 36));
    ZORVIK_FUZZ_REQUIRE(record.Valid <= 1 && record.SummerTime <= 1);
    ZORVIK_FUZZ_REQUIRE(static_cast<std::size_t>(record.VType) < ValueTypeNames.size());
    // Only the time-point VIFs "E110 110n" give dates.
    const bool timePoint = (record.VIF & 0x7E) == 0x6C;
    ZORVIK_FUZZ_REQUIRE(timePoint == (record.VType == ValueTypes::vtDate || record.VType == ValueTypes::vtDateTime));
    ZORVIK_FUZZ_REQUIRE(ValueFitsKind(record));
}

// The record as it stood in the frame.
void AppendReceivedBytes(const Block& record, std::vector<std::uint8_t>& into) {
    into.push_back(record.DIF);
    into.insert(into.end(), record.DIFE.begin(), record.DIFE.end());
    into.push_back(record.VIF);
    if (IsPlainTextVif(record.VIF)) {
        // The unit is shown in reading order, the reverse of the order received.
        const std::vector<std::uint8_t> shown = ReceivedBytesOf(record.VIFString);
        ZORVIK_FUZZ_REQUIRE(std::ranges::equal(shown.rbegin(), shown.rend(), record.VIFStringBytes.begin(),
                                               record.VIFStringBytes.end()));
        into.push_back(static_cast<std::uint8_t>(record.VIFStringBytes.size()));
        into.insert(into.end(), record.VIFStringBytes.begin(), record.VIFStringBytes.end());
    }
    into.insert(into.end(), record.VIFE.begin(), record.VIFE.end());
    if (DataLength[record.DIF & 0x0F] == -1) into.push_back(record.LVAR);
    into.insert(into.end(), record.Value.begin(), record.Value.end());
}

// Each part of a record lies where the scanner says, right after the part
// before it, and holds the record's bytes; `start` is where the record begins.
void CheckPlaces(const Block& record, Bytes received, std::size_t start) {
    const BlockPlaces& p = record.Places;
    const auto run = [&](FrameSpan span) {
        ZORVIK_FUZZ_REQUIRE(span.offset >= FirstRecordByte && span.end() <= FirstRecordByte + received.size());
        return received.subspan(span.offset - FirstRecordByte, span.size);
    };
    const auto byte = [&](std::uint16_t offset) { return run({offset, 1})[0]; };
    ZORVIK_FUZZ_REQUIRE(p.DIF == FirstRecordByte + start && byte(p.DIF) == record.DIF);
    ZORVIK_FUZZ_REQUIRE(p.DIFE.offset == p.DIF + 1 && std::ranges::equal(run(p.DIFE), record.DIFE.span()));
    ZORVIK_FUZZ_REQUIRE(p.VIF == p.DIFE.end() && byte(p.VIF) == record.VIF);
    std::size_t next = p.VIF + 1;
    ZORVIK_FUZZ_REQUIRE(p.UnitCount.has_value() == IsPlainTextVif(record.VIF));
    if (p.UnitCount) {
        ZORVIK_FUZZ_REQUIRE(*p.UnitCount == next && byte(*p.UnitCount) == p.Unit.size);
        ZORVIK_FUZZ_REQUIRE(p.Unit.offset == next + 1 && std::ranges::equal(run(p.Unit), record.VIFStringBytes.span()));
        next = p.Unit.end();
    } else {
        ZORVIK_FUZZ_REQUIRE(p.Unit == FrameSpan{} && record.VIFStringBytes.empty());
    }
    ZORVIK_FUZZ_REQUIRE(p.VIFE.offset == next && std::ranges::equal(run(p.VIFE), record.VIFE.span()));
    next = p.VIFE.end();
    ZORVIK_FUZZ_REQUIRE(p.Length.has_value() == (DataLength[record.DIF & 0x0F] == -1));
    if (p.Length) {
        ZORVIK_FUZZ_REQUIRE(*p.Length == next && byte(*p.Length) == record.LVAR);
        ++next;
    }
    ZORVIK_FUZZ_REQUIRE(p.Data.offset == next && std::ranges::equal(run(p.Data), record.Value.span()));
    ZORVIK_FUZZ_REQUIRE(p.Record().offset == p.DIF && p.Record().end() == p.Data.end());
}

template <class Read> bool ThrowsDecoderError(Read read) {
    try {
        read();
    } catch (const EMbusError&) {
        return true;
    }
    return false;
}

void CheckHeader(const TMbusHelper& decoder, Bytes frame) {
    const std::size_t L = frame[1];
    ZORVIK_FUZZ_REQUIRE(decoder.PrimaryID() == frame[5]);
    ZORVIK_FUZZ_REQUIRE(decoder.MeterVersionIDInt() == frame[7 + 6]);
    ZORVIK_FUZZ_REQUIRE(decoder.MeterVersionID() == std::to_string(frame[7 + 6]));
    ZORVIK_FUZZ_REQUIRE(decoder.IDNumber() >= 0 && decoder.IDNumber() <= 99'999'999);
    ZORVIK_FUZZ_REQUIRE(!decoder.MeterType().empty());
    ZORVIK_FUZZ_REQUIRE(decoder.DataInHex() == Hex(frame.first(L + 4)));

    const VDS_DATA data = decoder.VData();
    const Bytes header{reinterpret_cast<const std::uint8_t*>(&data.Header), FixedHeaderSize};
    ZORVIK_FUZZ_REQUIRE(std::ranges::equal(header, frame.subspan(7, FixedHeaderSize)));
    ZORVIK_FUZZ_REQUIRE(data.DataSize == L - 3 - FixedHeaderSize);
    ZORVIK_FUZZ_REQUIRE(std::ranges::equal(Bytes(data.Data).first(data.DataSize),
                                           frame.subspan(FirstRecordByte, data.DataSize)));
    ZORVIK_FUZZ_REQUIRE(std::ranges::all_of(Bytes(data.Data).subspan(data.DataSize), [](auto b) { return b == 0; }));
}

// Why the scan stopped, against where it stopped: `consumed` record bytes.
void CheckScanEnd(const TMbusHelper& decoder, Bytes received, std::size_t consumed) {
    // An MDH byte, 0x00 included, has its place: the last record byte.
    if (const std::optional<std::uint16_t> mdh = decoder.MDHOffset())
        ZORVIK_FUZZ_REQUIRE(*mdh == FirstRecordByte + received.size() - 1 && decoder.MDH() == received.back());
    else
        ZORVIK_FUZZ_REQUIRE(decoder.MDH() == 0);
    const std::string& error = decoder.ScanBlocksError();
    if (error.empty()) {
        // A complete scan leaves less than a record: nothing, or one byte that is the MDH.
        ZORVIK_FUZZ_REQUIRE(consumed + 2 > received.size());
        ZORVIK_FUZZ_REQUIRE(decoder.MDHOffset().has_value() == (consumed + 1 == received.size()));
        return;
    }
    // Otherwise a record was begun (two bytes at least) and not stored.
    ZORVIK_FUZZ_REQUIRE(consumed + 2 <= received.size());
    if (error.starts_with(UnsupportedDif)) {
        // An unsupported data field, or variable-length data whose length byte is reserved.
        const std::uint8_t dif = received[consumed];
        ZORVIK_FUZZ_REQUIRE(DataLength[dif & 0x0F] == -2 || DataLength[dif & 0x0F] == -1);
        ZORVIK_FUZZ_REQUIRE(error.substr(UnsupportedDif.size()) == std::to_string(dif));
        return;
    }
    ZORVIK_FUZZ_REQUIRE(error == "Запись " + std::to_string(decoder.Count() + 1) + " выходит за пределы данных пакета");
    ZORVIK_FUZZ_REQUIRE(!decoder.MDHOffset());
}

void CheckRecords(const TMbusHelper& decoder) {
    const VDS_DATA data = decoder.VData();
    const Bytes received = Bytes(data.Data).first(data.DataSize);
    const std::int32_t count = decoder.Count();
    ZORVIK_FUZZ_REQUIRE(count >= 0 && static_cast<std::size_t>(count) <= received.size() / 2);
    ZORVIK_FUZZ_REQUIRE(decoder.Blocks().size() == static_cast<std::size_t>(count));

    std::vector<std::uint8_t> laidOut;
    // Fillers are skipped where a record could begin: two bytes left at least.
    const auto skipFillers = [&](std::size_t until) {
        while (laidOut.size() + 1 < until && received[laidOut.size()] == IdleFiller) laidOut.push_back(IdleFiller);
    };
    for (std::int32_t k = 0; k < count; ++k) {
        const Block record = decoder.Item(k);
        CheckRecord(record);
        skipFillers(received.size());
        CheckPlaces(record, received, laidOut.size());
        AppendReceivedBytes(record, laidOut);
        (void)ReadByStandard(record); // for any record, without an exception
        // Only a text value may fail to be a number.
        const bool failed = ThrowsDecoderError([&] { (void)decoder.ItemVorlaValue(k); });
        ZORVIK_FUZZ_REQUIRE(!failed || std::holds_alternative<ByteString>(record.varValue));
    }
    for (std::int32_t outside : {-1, count, count + 1}) {
        ZORVIK_FUZZ_REQUIRE(ThrowsDecoderError([&] { (void)decoder.Item(outside); }));
        ZORVIK_FUZZ_REQUIRE(ThrowsDecoderError([&] { (void)decoder.ItemVorlaValue(outside); }));
    }
    ZORVIK_FUZZ_REQUIRE(laidOut.size() <= received.size());
    ZORVIK_FUZZ_REQUIRE(std::ranges::equal(laidOut, received.first(laidOut.size())));
    skipFillers(received.size());
    CheckScanEnd(decoder, received, laidOut.size());
}

// The field map tiles an accepted frame, every byte in one field with a
// meaning; a rejected one ends with the failing field, which is the only one
// with a mismatch and lies after all the others, whatever the rejection.
void CheckFieldMap(Bytes frame, const TMbusHelper* accepted) {
    const FieldMap map = ExplainFrame(frame, accepted);
    ZORVIK_FUZZ_REQUIRE(map.accepted == (accepted != nullptr));
    std::size_t next = 0;
    for (std::size_t k = 0; k < map.fields.size(); ++k) {
        const Field& field = map.fields[k];
        const bool failing = field.mismatch.has_value();
        ZORVIK_FUZZ_REQUIRE(!field.meaning.empty() && !field.name.empty());
        ZORVIK_FUZZ_REQUIRE(!failing || (!accepted && k + 1 == map.fields.size()));
        ZORVIK_FUZZ_REQUIRE(accepted ? field.offset == next : field.offset >= next);
        ZORVIK_FUZZ_REQUIRE(field.size > 0 || failing);
        next = field.offset + field.size;
    }
    if (accepted) ZORVIK_FUZZ_REQUIRE(next == frame.size());
    else ZORVIK_FUZZ_REQUIRE(!map.fields.empty() && map.fields.back().mismatch.has_value());
}

// What a decoder made of a frame, for comparing two decodings.
std::string Outcome(const TMbusHelper& decoder) {
    std::string outcome = decoder.DataInHex() + '|' + decoder.ScanBlocksError() + '|' + std::to_string(decoder.MDH());
    for (const Block& record : decoder.Blocks()) outcome += '|' + std::to_string(record.Value.size());
    return outcome;
}

void CheckAnswer(Bytes frame) {
    const bool acceptable = Acceptable(frame);
    TMbusHelper decoder;
    try {
        decoder.AnswerFromSlave(frame.data(), frame.size());
    } catch (const EMbusError& e) {
        // A sound frame fails only where a time point's value is no integer.
        ZORVIK_FUZZ_REQUIRE(!acceptable || std::string_view(e.what()).ends_with(NotAnInteger));
        CheckFieldMap(frame, nullptr);
        return;
    }
    ZORVIK_FUZZ_REQUIRE(acceptable);
    CheckHeader(decoder, frame);
    CheckRecords(decoder);
    CheckFieldMap(frame, &decoder);

    // Bytes past the stop byte are none of the frame's business. Decoded from
    // a copy that ends at the stop byte, ASan also sees any read past it.
    const std::size_t L = frame[1];
    if (frame.size() > L + 6) {
        const std::vector<std::uint8_t> exact(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(L + 6));
        TMbusHelper again;
        again.AnswerFromSlave(exact.data(), exact.size());
        ZORVIK_FUZZ_REQUIRE(Outcome(again) == Outcome(decoder));
    }
}

// Mutations seldom keep length, stop byte and checksum right, so each input is
// also decoded with its framing put right around the same record bytes.
std::vector<std::uint8_t> Reframed(Bytes input) {
    std::vector<std::uint8_t> frame(input.begin(), input.begin() + std::min(input.size(), LongestFrame));
    if (frame.size() < FirstRecordByte + 2) return {};
    const std::size_t L = frame.size() - 6;
    frame[0] = frame[3] = StartByte;
    frame[1] = frame[2] = static_cast<std::uint8_t>(L);
    frame[6] = VariableDataStructure;
    frame[L + 4] = Checksum(frame, L);
    frame[L + 5] = StopByte;
    return frame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input{data, size};
    CheckAnswer(input);
    if (!Acceptable(input)) {
        const std::vector<std::uint8_t> frame = Reframed(input);
        if (!frame.empty()) CheckAnswer(frame);
    }
    return 0;
}
