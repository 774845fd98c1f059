#include "JsonFormat.h"

#include "Formatting.h"
#include "FrameReport.h"
#include "Overloaded.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <variant>

namespace report {
namespace {

// Writes JSON text for one piece at a time (the header, then each record) into
// a scratch area sized once from a bound on the piece, then appends the piece
// to the output: the members themselves are plain stores with no checks.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}
    ~JsonWriter() { Commit(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // Ends the piece before and makes room for at most `bytes` more. The
    // area is only ever written before it is read, so it is not cleared, and
    // it grows at least twofold so that a frame's pieces rarely move it.
    void Reserve(std::size_t bytes) {
        Commit();
        if (capacity_ < bytes) {
            capacity_ = std::max(bytes, 2 * capacity_);
            scratch_ = std::make_unique_for_overwrite<char[]>(capacity_);
        }
        cursor_ = scratch_.get();
    }

    template <std::size_t N> void Literal(const char (&text)[N]) {
        std::memcpy(cursor_, text, N - 1);
        cursor_ += N - 1;
    }
    void Char(char c) { *cursor_++ = c; }
    void Raw(std::string_view text) {
        std::memcpy(cursor_, text.data(), text.size());
        cursor_ += text.size();
    }
    void Null() { Literal("null"); }
    void Integer(long long value) {
        // Most members are small counts and codes: one or two digits are
        // written directly rather than through the general conversion.
        if (value >= 0 && value < 100) {
            if (value >= 10) Char(static_cast<char>('0' + value / 10));
            Char(static_cast<char>('0' + value % 10));
            return;
        }
        cursor_ = std::to_chars(cursor_, cursor_ + 24, value).ptr;
    }
    // The shortest text that reads back to the same double; integers as integers.
    void Number(double value) {
        if (!std::isfinite(value)) return String(GeneralFloat(value).toStdString()); // "NAN", "INF", "-INF"
        if (!ShortDecimal(value)) cursor_ = std::to_chars(cursor_, cursor_ + 32, value).ptr;
    }
    void Hex(std::span<const std::uint8_t> bytes) {
        Char('"');
        for (std::uint8_t b : bytes) {
            cursor_[0] = HexDigits[b >> 4];
            cursor_[1] = HexDigits[b & 15];
            cursor_ += 2;
        }
        Char('"');
    }
    void Hex(std::uint8_t b) { Hex(std::span<const std::uint8_t>(&b, 1)); }
    // Needs room for 6 bytes per byte of text (a control character as \u00XX).
    void String(std::string_view utf8) {
        Char('"');
        for (char c : utf8) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x20 && c != '"' && c != '\\') {
                *cursor_++ = c;
            } else if (c == '"' || c == '\\') {
                cursor_[0] = '\\';
                cursor_[1] = c;
                cursor_ += 2;
            } else {
                std::memcpy(cursor_, "\\u00", 4);
                cursor_[4] = HexDigits[u >> 4];
                cursor_[5] = HexDigits[u & 15];
                cursor_ += 6;
            }
        }
        Char('"');
    }

private:
    void Commit() {
        if (cursor_) out_.append(scratch_.get(), cursor_);
        cursor_ = nullptr;
    }

    // Meter values are mostly integers or short decimals (21.49, 0.001). When
    // m / 10^k, with m an integer and k at most 9, is the value itself, the
    // digits of m with a point k places from the right read back to it exactly,
    // and writing them is much cheaper than the general shortest form.
    bool ShortDecimal(double value) {
        static constexpr double PowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        for (int k = 0; k < 10; ++k) {
            const double scaled = value * PowersOfTen[k];
            if (std::fabs(scaled) >= 1e15) return false;
            const double m = std::nearbyint(scaled);
            if (m / PowersOfTen[k] != value) continue;
            WriteScaled(static_cast<long long>(m), k);
            return true;
        }
        return false;
    }
    void WriteScaled(long long m, int k) {
        if (m < 0) Char('-');
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, m < 0 ? -m : m).ptr;
        const auto count = static_cast<int>(end - digits);
        if (count <= k) {
            Literal("0.");
            for (int z = count; z < k; ++z) Char('0');
            std::memcpy(cursor_, digits, static_cast<std::size_t>(count));
            cursor_ += count;
            return;
        }
        std::memcpy(cursor_, digits, static_cast<std::size_t>(count - k));
        cursor_ += count - k;
        if (k == 0) return;
        Char('.');
        std::memcpy(cursor_, digits + count - k, static_cast<std::size_t>(k));
        cursor_ += k;
    }

    std::string& out_;
    std::unique_ptr<char[]> scratch_;
    std::size_t capacity_ = 0;
    char* cursor_ = nullptr;
};

// Room for a piece's fixed text, numbers and punctuation.
constexpr std::size_t FixedRoom = 640;
constexpr std::size_t RoomPerTextByte = 6;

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

void Value(JsonWriter& json, const mbus::Block& record, const std::string& text) {
    if (IsDate(record) && record.Valid != 1) return json.Null();
    std::visit(mbus::Overloaded{
                   [&](const mbus::ByteString&) { json.String(text); },
                   [&](mbus::TDateTime) { json.String(text); },
                   [&](double number) { json.Number(number); },
                   [&](auto integer) { json.Integer(integer); },
               },
               record.varValue);
}

void Record(JsonWriter& json, int index, FrameRange place, const mbus::Block& record, const mbus::TMbusHelper& decoder) {
    const std::string text = ValueText(record);
    json.Reserve(FixedRoom + 2 * (record.DIFE.size() + record.VIFE.size() + record.Value.size()) +
                 RoomPerTextByte * (text.size() + record.DV.Description.size() + record.DV.asUnit.size()));
    if (index > 0) json.Char(',');
    json.Literal("{\"n\":");
    json.Integer(index + 1);
    json.Literal(",\"offset\":");
    json.Integer(place.offset);
    json.Literal(",\"size\":");
    json.Integer(place.size);
    json.Literal(",\"dif\":");
    json.Hex(record.DIF);
    json.Literal(",\"dife\":");
    json.Hex(record.DIFE.span());
    json.Literal(",\"vif\":");
    json.Hex(record.VIF);
    json.Literal(",\"vife\":");
    json.Hex(record.VIFE.span());
    json.Literal(",\"data\":");
    json.Hex(record.Value.span());
    json.Literal(",\"type\":\"");
    json.Raw(mbus::ValueTypeName(record.VType));
    json.Literal("\",\"value\":");
    Value(json, record, text);
    json.Literal(",\"scaled\":");
    // A number is read once: its database value is the scaled value times the
    // database multiplier, in the order ItemVorlaValue multiplies them.
    const bool isNumber = !IsDate(record) && record.VType != mbus::ValueTypes::vtStr;
    const double scaled = isNumber ? mbus::ValueAsDouble(record.varValue) * record.DV.Mult : 0;
    if (isNumber) json.Number(scaled);
    else json.Null();
    json.Literal(",\"description\":");
    json.String(record.DV.Description);
    json.Literal(",\"unit\":");
    json.String(record.DV.asUnit);
    json.Literal(",\"mult\":");
    json.Number(record.DV.Mult);
    json.Literal(",\"subunit\":");
    json.Integer(record.DE.DeviceUnit);
    json.Literal(",\"tariff\":");
    json.Integer(record.DE.Tariff);
    json.Literal(",\"storage\":");
    json.Integer(record.DE.StorageNumber);
    json.Literal(",\"function\":");
    json.Integer(record.DB.FunctionField);
    json.Literal(",\"db_code\":");
    json.Integer(record.VORLA_DB_CODE);
    json.Literal(",\"db_mult\":");
    json.Number(record.VORLA_MULT);
    json.Literal(",\"db_value\":");
    if (isNumber) {
        json.Number(scaled * record.VORLA_MULT);
    } else {
        try {
            json.Number(decoder.ItemVorlaValue(index)); // a date's day count, or a text read as a number
        } catch (const mbus::EMbusError&) {
            json.Null();
        }
    }
    json.Char('}');
}

void FrameSize(JsonWriter& json, const HexDump& dump) {
    json.Literal("\"bytes_read\":");
    json.Integer(dump.count);
    json.Literal(",\"declared_size\":");
    json.Integer(dump.SecondByte() + 6);
}

void LineNumber(JsonWriter& json, int lineNumber) {
    if (lineNumber <= 0) return;
    json.Literal("\"line\":");
    json.Integer(lineNumber);
    json.Char(',');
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
    const std::string meterType = decoder.MeterType();
    const std::string& warning = decoder.ScanBlocksError();

    JsonWriter json(out);
    json.Reserve(FixedRoom + RoomPerTextByte * (meterType.size() + warning.size()));
    json.Char('{');
    LineNumber(json, lineNumber);
    FrameSize(json, dump);
    json.Literal(",\"primary_id\":");
    json.Integer(decoder.PrimaryID());
    json.Literal(",\"secondary_id\":");
    json.Integer(decoder.IDNumber());
    json.Literal(",\"medium\":");
    json.Integer(h.Medium);
    json.Literal(",\"medium_text\":");
    json.String(meterType);
    json.Literal(",\"version\":");
    json.Integer(h.Version);
    json.Literal(",\"header\":{\"id_number\":");
    json.Hex(h.IDNumber);
    json.Literal(",\"manufacture\":");
    json.Hex(h.Manufacture);
    json.Literal(",\"manufacturer_code\":");
    json.String(ManufacturerCode(h.Manufacture[0], h.Manufacture[1]));
    json.Literal(",\"version\":");
    json.Hex(h.Version);
    json.Literal(",\"medium\":");
    json.Hex(h.Medium);
    json.Literal(",\"access_number\":");
    json.Hex(h.AccessN);
    json.Literal(",\"status\":");
    json.Hex(h.Status);
    json.Literal(",\"signature\":");
    json.Hex(h.Signature);
    json.Literal("},\"mdh\":");
    json.Hex(decoder.MDH());
    json.Literal(",\"warning\":");
    if (warning.empty()) json.Null();
    else json.String(warning);
    json.Literal(",\"records\":[");

    const std::span<const mbus::Block> blocks = decoder.Blocks();
    const QList<FrameRange> places = RecordRanges(decoder);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const auto index = static_cast<int>(k);
        Record(json, index, places[index], blocks[k], decoder);
    }
    json.Reserve(3);
    json.Literal("]}\n");
}

void AppendJsonError(std::string& out, std::string_view message, const HexDump* dump, int lineNumber) {
    JsonWriter json(out);
    json.Reserve(FixedRoom + RoomPerTextByte * message.size());
    json.Char('{');
    LineNumber(json, lineNumber);
    if (dump) {
        FrameSize(json, *dump);
        json.Char(',');
    }
    json.Literal("\"error\":");
    json.String(message);
    json.Literal("}\n");
}

} // namespace report
