#include "JsonFormat.h"

#include "Formatting.h"
#include "FrameReport.h"
#include "JsonWriter.h"
#include "ShownText.h"

#include <zorvik/DayCount.h>
#include <zorvik/FieldMap.h>
#include <zorvik/Meanings.h>
#include <zorvik/Medium.h>
#include <zorvik/Overloaded.h>
#include <zorvik/StandardReading.h>
#include <zorvik/TaggedValue.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <span>
#include <tuple>
#include <variant>

namespace report {
namespace {

// n as `width` decimal digits with leading zeros, written at `at`; returns their end.
char* FixedDigits(char* at, int n, int width) {
    for (int k = width; k-- > 0; n /= 10) at[k] = static_cast<char>('0' + n % 10);
    return at + width;
}

// "2019-11-29", with "T14:30:00" for a date-time, written into text.
std::string_view IsoDateTime(char (&text)[20], mbus::TDateTime moment, bool withTime) {
    using namespace std::chrono;
    const double wholeDays = std::floor(moment.days);
    const year_month_day date{mbus::DayCountEpoch + days{static_cast<int>(wholeDays)}};
    const auto minutes = static_cast<int>(std::llround((moment.days - wholeDays) * 1440));
    char* end = FixedDigits(text, static_cast<int>(date.year()), 4);
    *end++ = '-';
    end = FixedDigits(end, static_cast<int>(static_cast<unsigned>(date.month())), 2);
    *end++ = '-';
    end = FixedDigits(end, static_cast<int>(static_cast<unsigned>(date.day())), 2);
    if (withTime) {
        *end++ = 'T';
        end = FixedDigits(end, minutes / 60, 2);
        *end++ = ':';
        end = FixedDigits(end, minutes % 60, 2);
        end = std::copy_n(":00", 3, end);
    }
    return {text, static_cast<std::size_t>(end - text)};
}

bool IsDate(const mbus::Block& record) {
    return record.VType == mbus::ValueTypes::vtDate || record.VType == mbus::ValueTypes::vtDateTime;
}

// A text as UTF-8, a date in ISO form (digits and dashes, nothing to escape), a number as it is.
void Value(JsonRun& run, const mbus::Block& record) {
    if (IsDate(record) && record.Valid != 1) {
        run.Value(std::nullopt);
        return;
    }
    std::visit(mbus::Overloaded{
                   [&](const mbus::ByteString& text) {
                       std::string utf8;
                       AppendWindows1251(utf8, text.bytes);
                       run.Value(utf8);
                   },
                   [&](mbus::TDateTime moment) {
                       char text[20];
                       run.Value(PlainText{IsoDateTime(text, moment, record.VType == mbus::ValueTypes::vtDateTime)});
                   },
                   [&](auto number) { run.Value(number); },
               },
               record.varValue);
}

// ItemVorlaValue for a date (its day count) or a text read as a number;
// null for a text that is none, where ItemVorlaValue would raise.
std::optional<double> DatabaseValue(const mbus::Block& record) {
    const auto* text = std::get_if<mbus::ByteString>(&record.varValue);
    const std::optional<double> value = text ? mbus::DecimalNumber(text->bytes) : mbus::ValueAsDouble(record.varValue);
    if (!value) return std::nullopt;
    return *value * record.DV.Mult * record.VORLA_MULT;
}

// A description or unit: the decoder's own texts need no escaping, a caller's may.
MaybePlainText TableText(const mbus::RecordText& text) { return {text, text.IsLasting()}; }

// Each offset of a run of frame bytes: [19,20,21].
struct OffsetList {
    mbus::FrameSpan span;
};
constexpr std::size_t MostBytes(OffsetList list) { return 2 + list.span.size * (1 + json_text::MostBytes(list.span.size)); }
char* Write(char* at, OffsetList list) {
    *at++ = '[';
    for (std::size_t offset = list.span.offset; offset < list.span.end(); ++offset) {
        if (offset != list.span.offset) *at++ = ',';
        at = json_text::Write(at, offset);
    }
    *at++ = ']';
    return at;
}

// Where each part of the record was read from: an object of fixed members.
struct PlacesObject {
    const mbus::BlockPlaces& places;
};
auto Members(const mbus::BlockPlaces& places) {
    return std::tuple(JsonOpening<"dif">(places.DIF), JsonMember<"dife">(OffsetList{places.DIFE}),
                      JsonMember<"vif">(places.VIF), JsonMember<"unit">(places.UnitCount),
                      JsonMember<"vife">(OffsetList{places.VIFE}), JsonMember<"length">(places.Length),
                      JsonMember<"data">(places.Data.offset), JsonClose);
}
std::size_t MostBytes(PlacesObject object) {
    return std::apply([](const auto&... members) { return json_text::MostBytesOfAll(members...); },
                      Members(object.places));
}
char* Write(char* at, PlacesObject object) {
    return std::apply([at](const auto&... members) { return json_text::WriteAll(at, members...); },
                      Members(object.places));
}

// A number's JSON text, written once: a record's database value is most
// often its scaled value again (a database multiplier of 1).
struct NumberText {
    std::array<char, json_text::MostBytes(0.0)> bytes;
    std::size_t size;

    explicit NumberText(const std::optional<double>& value)
        : size(static_cast<std::size_t>(json_text::Write(bytes.data(), value) - bytes.data())) {}
    [[nodiscard]] json_text::Written Json() const { return {{bytes.data(), size}}; }
};

// The reading by the standard: {"quantity": …, "value": a number, a text or
// null, "unit": a text or null}, and the record's closing brace.
void StandardAndClose(JsonRun& run, const mbus::Block& record) {
    using Kind = mbus::StandardReading::Kind;
    const mbus::StandardReading reading = mbus::ReadByStandard(record);
    run.Members(JsonMember<"standard">(json_text::NoValue{}), JsonOpening<"quantity">(PlainText{reading.quantity}),
                JsonMember<"value">(json_text::NoValue{}));
    switch (reading.kind) {
    case Kind::None: run.Value(std::nullopt); break;
    case Kind::Number: run.Value(reading.number); break;
    case Kind::Text: {
        std::string utf8;
        AppendWindows1251(utf8, reading.text);
        run.Value(std::string_view(utf8));
        break;
    }
    case Kind::Bytes: run.Value(HexBytes{reading.bytes, ' '}); break;
    case Kind::Moment: {
        char text[20];
        run.Value(PlainText{IsoDateTime(text, reading.moment, reading.withTime)});
        break;
    }
    }
    // A plain-text unit is the meter's own text, and escaped; the tables' units need not be.
    const std::optional<MaybePlainText> unit =
        reading.unit.empty() ? std::nullopt : std::optional(MaybePlainText{reading.unit, record.VIFString.empty()});
    run.Members(JsonMember<"unit">(unit), JsonClose, JsonClose);
}

void Record(JsonWriter& json, int index, const mbus::Block& record) {
    // A number is read once: its database value is the scaled value times the
    // database multiplier, in the order ItemVorlaValue multiplies them.
    const bool isNumber = !IsDate(record) && record.VType != mbus::ValueTypes::vtStr;
    const double scaled = isNumber ? mbus::ValueAsDouble(record.varValue) * record.DV.Mult : 0;
    const NumberText scaledText(isNumber ? std::optional(scaled) : std::nullopt);
    const bool databaseValueIsScaled = isNumber && record.VORLA_MULT == 1; // x·1 is x, NaN and -0 too
    const NumberText databaseText(databaseValueIsScaled ? std::nullopt
                                  : isNumber            ? std::optional(scaled * record.VORLA_MULT)
                                                        : DatabaseValue(record));
    JsonRun run(json);
    run.Members(JsonOpening<"n">(index + 1), JsonMember<"offset">(record.Places.Record().offset),
                JsonMember<"size">(record.Places.Record().size), JsonMember<"places">(PlacesObject{record.Places}),
                JsonMember<"dif">(HexByte{record.DIF}), JsonMember<"dife">(HexBytes{record.DIFE.span()}),
                JsonMember<"vif">(HexByte{record.VIF}), JsonMember<"vife">(HexBytes{record.VIFE.span()}),
                JsonMember<"data">(HexBytes{record.Value.span()}),
                JsonMember<"type">(PlainText{mbus::ValueTypeName(record.VType)}));
    run.Key<"value">();
    Value(run, record);
    run.Members(JsonMember<"scaled">(scaledText.Json()), JsonMember<"description">(TableText(record.DV.Description)),
                JsonMember<"unit">(TableText(record.DV.asUnit)), JsonMember<"mult">(record.DV.Mult),
                JsonMember<"subunit">(record.DE.DeviceUnit), JsonMember<"tariff">(record.DE.Tariff),
                JsonMember<"storage">(record.DE.StorageNumber), JsonMember<"function">(record.DB.FunctionField),
                JsonMember<"db_code">(record.VORLA_DB_CODE), JsonMember<"db_mult">(record.VORLA_MULT),
                JsonMember<"db_value">(databaseValueIsScaled ? scaledText.Json() : databaseText.Json()));
    StandardAndClose(run, record);
}

// Where the frame came from, then the frame's size. Each run is one member
// or more of the object, after a comma when members came before.
void Opening(JsonWriter& json, const JsonSource& source, const HexDump* dump) {
    json.BeginObject();
    if (!source.file.empty()) JsonRun(json).First<"file">(source.file);
    if (source.line > 0) JsonRun(json).First<"line">(source.line);
    if (source.byte >= 0) JsonRun(json).First<"byte">(source.byte);
    if (source.time) JsonRun(json).First<"time">(*source.time);
    if (source.id) JsonRun(json).First<"id">(*source.id);
    if (dump) JsonRun(json).Members(JsonFirst<"bytes_read">(dump->count), JsonMember<"declared_size">(dump->DeclaredSize()));
}

void Header(JsonRun& run, const mbus::VDS_FixedDataRecordHeader& h) {
    run.Open<"id_number">(HexBytes{h.IDNumber})
        .Member<"manufacture">(HexBytes{h.Manufacture})
        .Member<"manufacturer_code">(mbus::ManufacturerLetters(h.Manufacture[0], h.Manufacture[1]))
        .Member<"version">(HexByte{h.Version})
        .Member<"medium">(HexByte{h.Medium})
        .Member<"access_number">(HexByte{h.AccessN})
        .Member<"status">(HexByte{h.Status})
        .Member<"signature">(HexBytes{h.Signature})
        .Close();
}

// Every field of the frame as the field map gives it; the failing field of a
// rejected frame also says what was expected and what was found. Each field
// is written as the map reads it, and its own words are copied unescaped.
void Fields(JsonWriter& json, std::span<const std::uint8_t> bytes, const mbus::TMbusHelper* accepted) {
    json.Key("fields");
    json.BeginArray();
    mbus::WalkFields(bytes, accepted, [&](const mbus::FieldView& field) {
        // The members every field has, and then `rest`, after one check for their room.
        const auto members = [&](const auto&... rest) {
            JsonRun(json).Members(JsonOpening<"offset">(field.offset), JsonMember<"size">(field.size),
                                  JsonMember<"hex">(HexBytes{mbus::FieldBytes(bytes, field.offset, field.size), ' '}),
                                  JsonMember<"name">(PlainText{field.name}),
                                  JsonMember<"meaning">(MaybePlainText{field.meaning, field.ownWords}), rest...);
        };
        if (field.mismatch)
            members(JsonMember<"expected">(field.mismatch->expected), JsonMember<"found">(field.mismatch->found),
                    JsonClose);
        else members(JsonClose);
    });
    json.EndArray();
}
} // namespace

void AppendJsonFrame(OutputCursor& out, const HexDump& dump, const mbus::TMbusHelper& decoder,
                     const JsonSource& source, JsonFields fields) {
    const mbus::VDS_DATA data = decoder.VData();
    const std::string& warning = decoder.ScanBlocksError();

    JsonWriter json(out);
    Opening(json, source, &dump);
    {
        JsonRun run(json);
        run.First<"trailing_bytes">(dump.TrailingBytes())
            .Member<"primary_id">(decoder.PrimaryID())
            .Member<"secondary_id">(decoder.IDNumber())
            .Member<"medium">(data.Header.Medium)
            .Member<"medium_text">(mbus::MediumName(data.Header.Medium)) // MeterType's text, without a copy
            .Member<"version">(data.Header.Version)
            .Key<"header">();
        Header(run, data.Header);
        run.Member<"mdh">(HexByte{decoder.MDH()})
            .Member<"mdh_offset">(decoder.MDHOffset())
            .Member<"warning">(warning.empty() ? std::nullopt : std::optional<std::string_view>(warning));
    }
    // What the header says that a meter's answer should not; the scan's stop is "warning" above.
    json.Key("warnings");
    json.BeginArray();
    if (const std::string headerWarning = HeaderWarningUtf8(decoder); !headerWarning.empty())
        json.Value(std::string_view(headerWarning));
    json.EndArray();
    json.Key("records");
    json.BeginArray();
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    for (std::size_t k = 0; k < blocks.size(); ++k) Record(json, static_cast<int>(k), blocks[k]);
    json.EndArray();
    if (fields == JsonFields::Written) Fields(json, dump.Bytes(), &decoder);
    json.EndObject();
    json.EndLine();
}

void AppendJsonError(OutputCursor& out, std::string_view message, const HexDump* dump, const JsonSource& source,
                     JsonFields fields) {
    JsonWriter json(out);
    Opening(json, source, dump);
    json.Member("error", message);
    if (dump && fields == JsonFields::Written) Fields(json, dump->Bytes(), nullptr);
    json.EndObject();
    json.EndLine();
}

void AppendJsonFrame(std::string& out, const HexDump& dump, const mbus::TMbusHelper& decoder,
                     const JsonSource& source, JsonFields fields) {
    OutputCursor cursor(out);
    AppendJsonFrame(cursor, dump, decoder, source, fields);
}

void AppendJsonError(std::string& out, std::string_view message, const HexDump* dump, const JsonSource& source,
                     JsonFields fields) {
    OutputCursor cursor(out);
    AppendJsonError(cursor, message, dump, source, fields);
}

} // namespace report
