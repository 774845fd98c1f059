#include "JsonFormat.h"

#include "Formatting.h"
#include "FrameReport.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <span>
#include <variant>

namespace report {
namespace {

// Writes one object; the caller names the members in order.
class JsonObject {
public:
    explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
    void Close() { out_ += "}"; }

    JsonObject& Key(std::string_view name) {
        if (!first_) out_ += ',';
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
        return *this;
    }
    void Null() { out_ += "null"; }
    void Integer(long long value) { Chars(value); }
    void Number(double value) {
        if (std::isfinite(value)) Chars(value);
        else String(GeneralFloat(value).toStdString()); // "NAN", "INF", "-INF", as the window shows them
    }
    void Hex(std::span<const std::uint8_t> bytes) {
        out_ += '"';
        for (std::uint8_t b : bytes) {
            out_ += HexDigits[b >> 4];
            out_ += HexDigits[b & 15];
        }
        out_ += '"';
    }
    void Hex(std::uint8_t b) { Hex(std::span<const std::uint8_t>(&b, 1)); }
    void String(std::string_view utf8) {
        out_ += '"';
        for (char c : utf8) {
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out_ += "\\u00";
                    out_ += HexDigits[c >> 4];
                    out_ += HexDigits[c & 15];
                } else {
                    out_ += c;
                }
            }
        }
        out_ += '"';
    }
    std::string& Raw() { return out_; }

private:
    template <class T> void Chars(T value) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, result.ptr);
    }

    std::string& out_;
    bool first_ = true;
};

std::string IsoDateTime(mbus::TDateTime moment, bool withTime) {
    using namespace std::chrono;
    const double wholeDays = std::floor(moment.days);
    const year_month_day date{sys_days{1899y / December / 30} + days{static_cast<int>(wholeDays)}};
    const auto minutes = static_cast<int>(std::llround((moment.days - wholeDays) * 1440));
    char buffer[32];
    int length = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year()),
                               static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    if (withTime) std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), "T%02d:%02d:00",
                                minutes / 60, minutes % 60);
    return buffer;
}

template <class... F> struct Overloaded : F... { using F::operator()...; };

void Value(JsonObject& json, const mbus::Block& record) {
    const bool isDate = record.VType == mbus::ValueTypes::vtDate || record.VType == mbus::ValueTypes::vtDateTime;
    if (isDate && record.Valid != 1) return json.Null();
    std::visit(Overloaded{
                   [&](const mbus::ByteString& text) { json.String(Windows1251(text.bytes).toStdString()); },
                   [&](mbus::TDateTime moment) {
                       json.String(IsoDateTime(moment, record.VType == mbus::ValueTypes::vtDateTime));
                   },
                   [&](double number) { json.Number(number); },
                   [&](auto integer) { json.Integer(integer); },
               },
               record.varValue);
}

bool IsNumeric(const mbus::Block& record) {
    return record.VType != mbus::ValueTypes::vtStr && record.VType != mbus::ValueTypes::vtDate &&
           record.VType != mbus::ValueTypes::vtDateTime;
}

void Record(std::string& out, int index, int offset, const mbus::Block& record, const mbus::TMbusHelper& decoder) {
    JsonObject json(out);
    json.Key("n").Integer(index + 1);
    json.Key("offset").Integer(offset);
    json.Key("size").Integer(static_cast<long long>(mbus::RawSize(record)));
    json.Key("dif").Hex(record.DIF);
    json.Key("dife").Hex(record.DIFE.span());
    json.Key("vif").Hex(record.VIF);
    json.Key("vife").Hex(record.VIFE.span());
    json.Key("data").Hex(record.Value.span());
    json.Key("type").String(mbus::ValueTypeName(record.VType));
    Value(json.Key("value"), record);
    if (IsNumeric(record)) json.Key("scaled").Number(mbus::ValueAsDouble(record.varValue) * record.DV.Mult);
    else json.Key("scaled").Null();
    json.Key("description").String(record.DV.Description);
    json.Key("unit").String(record.DV.asUnit);
    json.Key("mult").Number(record.DV.Mult);
    json.Key("subunit").Integer(record.DE.DeviceUnit);
    json.Key("tariff").Integer(record.DE.Tariff);
    json.Key("storage").Integer(record.DE.StorageNumber);
    json.Key("function").Integer(record.DB.FunctionField);
    json.Key("db_code").Integer(record.VORLA_DB_CODE);
    json.Key("db_mult").Number(record.VORLA_MULT);
    try {
        json.Key("db_value").Number(decoder.ItemVorlaValue(index));
    } catch (const mbus::EMbusError&) {
        json.Null();
    }
    json.Close();
}

void FrameSize(JsonObject& json, const HexDump& dump) {
    json.Key("bytes_read").Integer(dump.count);
    json.Key("declared_size").Integer(dump.SecondByte() + 6);
}

} // namespace

std::string ManufacturerCode(std::uint8_t low, std::uint8_t high) {
    const unsigned field = static_cast<unsigned>(high) << 8 | low;
    return {static_cast<char>(64 + ((field >> 10) & 0x1F)), static_cast<char>(64 + ((field >> 5) & 0x1F)),
            static_cast<char>(64 + (field & 0x1F))};
}

void AppendJsonFrame(std::string& out, const HexDump& dump, const mbus::TMbusHelper& decoder, int lineNumber) {
    const mbus::VDS_DATA data = decoder.VData();
    const mbus::VDS_FixedDataRecordHeader& h = data.Header;
    JsonObject json(out);
    if (lineNumber > 0) json.Key("line").Integer(lineNumber);
    FrameSize(json, dump);
    json.Key("primary_id").Integer(decoder.PrimaryID());
    json.Key("secondary_id").Integer(decoder.IDNumber());
    json.Key("medium").Integer(h.Medium);
    json.Key("medium_text").String(decoder.MeterType());
    json.Key("version").Integer(h.Version);

    JsonObject header(json.Key("header").Raw());
    header.Key("id_number").Hex(h.IDNumber);
    header.Key("manufacture").Hex(h.Manufacture);
    header.Key("manufacturer_code").String(ManufacturerCode(h.Manufacture[0], h.Manufacture[1]));
    header.Key("version").Hex(h.Version);
    header.Key("medium").Hex(h.Medium);
    header.Key("access_number").Hex(h.AccessN);
    header.Key("status").Hex(h.Status);
    header.Key("signature").Hex(h.Signature);
    header.Close();

    json.Key("mdh").Hex(decoder.MDH());
    if (decoder.ScanBlocksError().empty()) json.Key("warning").Null();
    else json.Key("warning").String(decoder.ScanBlocksError());

    std::string& records = json.Key("records").Raw();
    records += '[';
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    int offset = FirstRecordOffset;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        if (k > 0) records += ',';
        Record(records, static_cast<int>(k), offset, blocks[k], decoder);
        offset += static_cast<int>(mbus::RawSize(blocks[k]));
    }
    records += ']';
    json.Close();
    out += '\n';
}

void AppendJsonError(std::string& out, std::string_view message, const HexDump* dump, int lineNumber) {
    JsonObject json(out);
    if (lineNumber > 0) json.Key("line").Integer(lineNumber);
    if (dump) FrameSize(json, *dump);
    json.Key("error").String(message);
    json.Close();
    out += '\n';
}

} // namespace report
