#include "JsonFormat.h"

#include "Formatting.h"
#include "JsonWriter.h"
#include "Overloaded.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <variant>

namespace report {
namespace {

std::string IsoDateTime(mbus::TDateTime moment, bool withTime) {
    using namespace std::chrono;
    const double wholeDays = std::floor(moment.days);
    const year_month_day date{sys_days{1899y / December / 30} + days{static_cast<int>(wholeDays)}};
    const auto minutes = static_cast<int>(std::llround((moment.days - wholeDays) * 1440));
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year()),
                                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    if (withTime)
        std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), "T%02d:%02d:00", minutes / 60,
                      minutes % 60);
    return buffer;
}

bool IsDate(const mbus::Block& record) {
    return record.VType == mbus::ValueTypes::vtDate || record.VType == mbus::ValueTypes::vtDateTime;
}

// A text value (a byte string or a date) as UTF-8; empty for numbers.
std::string ValueText(const mbus::Block& record) {
    if (const auto* text = std::get_if<mbus::ByteString>(&record.varValue))
        return Windows1251(text->bytes).toStdString();
    if (const auto* moment = std::get_if<mbus::TDateTime>(&record.varValue))
        return IsoDateTime(*moment, record.VType == mbus::ValueTypes::vtDateTime);
    return {};
}

void Value(JsonWriter& json, const mbus::Block& record) {
    if (IsDate(record) && record.Valid != 1) return json.Null();
    std::visit(mbus::Overloaded{
                   [&](const mbus::ByteString&) { json.Value(ValueText(record)); },
                   [&](mbus::TDateTime) { json.Value(ValueText(record)); },
                   [&](auto number) { json.Value(number); },
               },
               record.varValue);
}

// A date's day count, or a text read as a number; null for a text that is none.
void DatabaseValue(JsonWriter& json, const mbus::TMbusHelper& decoder, int index) {
    try {
        json.Value(decoder.ItemVorlaValue(index));
    } catch (const mbus::EMbusError&) {
        json.Null();
    }
}

// Each offset of a run of frame bytes: [19,20,21].
void Offsets(JsonWriter& json, mbus::FrameSpan span) {
    json.BeginArray();
    for (std::size_t offset = span.offset; offset < span.end(); ++offset) json.Value(offset);
    json.EndArray();
}

// Where each part of the record was read from.
void Places(JsonWriter& json, const mbus::BlockPlaces& places) {
    json.BeginObject();
    json.Member("dif", places.DIF);
    json.Key("dife");
    Offsets(json, places.DIFE);
    json.Member("vif", places.VIF);
    json.Member("unit", places.UnitCount);
    json.Key("vife");
    Offsets(json, places.VIFE);
    json.Member("length", places.Length);
    json.Member("data", places.Data.offset);
    json.EndObject();
}

void Record(JsonWriter& json, int index, const mbus::Block& record, const mbus::TMbusHelper& decoder) {
    // A number is read once: its database value is the scaled value times the
    // database multiplier, in the order ItemVorlaValue multiplies them.
    const bool isNumber = !IsDate(record) && record.VType != mbus::ValueTypes::vtStr;
    const double scaled = isNumber ? mbus::ValueAsDouble(record.varValue) * record.DV.Mult : 0;
    json.BeginObject();
    json.Member("n", index + 1);
    json.Member("offset", record.Places.Record().offset);
    json.Member("size", record.Places.Record().size);
    json.Key("places");
    Places(json, record.Places);
    json.Member("dif", HexByte{record.DIF});
    json.Member("dife", HexBytes{record.DIFE.span()});
    json.Member("vif", HexByte{record.VIF});
    json.Member("vife", HexBytes{record.VIFE.span()});
    json.Member("data", HexBytes{record.Value.span()});
    json.Member("type", mbus::ValueTypeName(record.VType));
    json.Key("value");
    Value(json, record);
    json.Key("scaled");
    if (isNumber) json.Value(scaled);
    else json.Null();
    json.Member("description", record.DV.Description);
    json.Member("unit", record.DV.asUnit);
    json.Member("mult", record.DV.Mult);
    json.Member("subunit", record.DE.DeviceUnit);
    json.Member("tariff", record.DE.Tariff);
    json.Member("storage", record.DE.StorageNumber);
    json.Member("function", record.DB.FunctionField);
    json.Member("db_code", record.VORLA_DB_CODE);
    json.Member("db_mult", record.VORLA_MULT);
    json.Key("db_value");
    if (isNumber) json.Value(scaled * record.VORLA_MULT);
    else DatabaseValue(json, decoder, index);
    json.EndObject();
}

// "line" first when the frame came from a numbered line, then the frame's size.
void Opening(JsonWriter& json, int lineNumber, const HexDump* dump) {
    json.BeginObject();
    if (lineNumber > 0) json.Member("line", lineNumber);
    if (!dump) return;
    json.Member("bytes_read", dump->count);
    json.Member("declared_size", dump->SecondByte() + 6);
}

void Header(JsonWriter& json, const mbus::VDS_FixedDataRecordHeader& h) {
    json.BeginObject();
    json.Member("id_number", HexBytes{h.IDNumber});
    json.Member("manufacture", HexBytes{h.Manufacture});
    json.Member("manufacturer_code", ManufacturerCode(h.Manufacture[0], h.Manufacture[1]));
    json.Member("version", HexByte{h.Version});
    json.Member("medium", HexByte{h.Medium});
    json.Member("access_number", HexByte{h.AccessN});
    json.Member("status", HexByte{h.Status});
    json.Member("signature", HexBytes{h.Signature});
    json.EndObject();
}
} // namespace

std::string ManufacturerCode(std::uint8_t low, std::uint8_t high) {
    const unsigned field = static_cast<unsigned>(high) << 8 | low;
    return {static_cast<char>(64 + ((field >> 10) & 0x1F)), static_cast<char>(64 + ((field >> 5) & 0x1F)),
            static_cast<char>(64 + (field & 0x1F))};
}

void AppendJsonFrame(std::string& out, const HexDump& dump, const mbus::TMbusHelper& decoder, int lineNumber) {
    const mbus::VDS_DATA data = decoder.VData();
    const std::string& warning = decoder.ScanBlocksError();

    JsonWriter json(out);
    Opening(json, lineNumber, &dump);
    json.Member("primary_id", decoder.PrimaryID());
    json.Member("secondary_id", decoder.IDNumber());
    json.Member("medium", data.Header.Medium);
    json.Member("medium_text", decoder.MeterType());
    json.Member("version", data.Header.Version);
    json.Key("header");
    Header(json, data.Header);
    json.Member("mdh", HexByte{decoder.MDH()});
    json.Member("mdh_offset", decoder.MDHOffset());
    json.Member("warning", warning.empty() ? std::nullopt : std::optional<std::string_view>(warning));
    json.Key("records");
    json.BeginArray();
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    for (std::size_t k = 0; k < blocks.size(); ++k) Record(json, static_cast<int>(k), blocks[k], decoder);
    json.EndArray();
    json.EndObject();
    json.EndLine();
}

void AppendJsonError(std::string& out, std::string_view message, const HexDump* dump, int lineNumber) {
    JsonWriter json(out);
    Opening(json, lineNumber, dump);
    json.Member("error", message);
    json.EndObject();
    json.EndLine();
}

} // namespace report
