#include "JsonWriter.h"

#include <charconv>
#include <cmath>

namespace report {
namespace {

constexpr char HexDigit[] = "0123456789ABCDEF";

bool NeedsEscape(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\'; }

} // namespace

void JsonWriter::Open(char bracket) {
    Separate();
    out_ += bracket;
    ++depth_;
}

void JsonWriter::Close(char bracket) {
    out_ += bracket;
    --depth_;
}

void JsonWriter::Separate() {
    if (depth_ == 0) return;
    const char last = out_.back();
    if (last != '{' && last != '[' && last != ':') out_ += ',';
}

void JsonWriter::Key(std::string_view name) {
    Value(name);
    out_ += ':';
}

void JsonWriter::Null() {
    Separate();
    out_ += "null";
}

void JsonWriter::Value(bool value) {
    Separate();
    out_ += value ? "true" : "false";
}

void JsonWriter::Integer(long long value) {
    Separate();
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void JsonWriter::Value(double value) {
    if (std::isnan(value)) return Value("NAN");
    if (std::isinf(value)) return Value(value > 0 ? "INF" : "-INF");
    Separate();
    if (ShortDecimal(value)) return;
    char digits[32];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Meter values are mostly integers or short decimals (21.49, 0.001). When
// m / 10^k, with m an integer and k at most 9, is the value itself, the
// digits of m with a point k places from the right read back to it exactly,
// and writing them is much cheaper than the general shortest form.
bool JsonWriter::ShortDecimal(double value) {
    static constexpr double PowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (int k = 0; k < 10; ++k) {
        const double scaled = value * PowersOfTen[k];
        if (std::fabs(scaled) >= 1e15) return false;
        const double m = std::nearbyint(scaled);
        if (m / PowersOfTen[k] != value) continue;
        if (m < 0) out_ += '-';
        char digits[24];
        const std::string_view number(
            digits, std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::fabs(m))).ptr);
        const auto point = static_cast<std::ptrdiff_t>(number.size()) - k;
        if (point <= 0) {
            out_ += "0.";
            out_.append(static_cast<std::size_t>(-point), '0');
            out_ += number;
        } else {
            out_ += number.substr(0, static_cast<std::size_t>(point));
            if (k > 0) out_.append(1, '.').append(number.substr(static_cast<std::size_t>(point)));
        }
        return true;
    }
    return false;
}

void JsonWriter::Value(std::string_view utf8) {
    Separate();
    out_ += '"';
    for (std::size_t start = 0; start < utf8.size();) {
        std::size_t end = start;
        while (end < utf8.size() && !NeedsEscape(utf8[end])) ++end;
        out_.append(utf8.substr(start, end - start));
        if (end == utf8.size()) break;
        const auto c = static_cast<unsigned char>(utf8[end]);
        if (c == '"' || c == '\\') out_ += {'\\', static_cast<char>(c)};
        else out_ += {'\\', 'u', '0', '0', HexDigit[c >> 4], HexDigit[c & 15]};
        start = end + 1;
    }
    out_ += '"';
}

void JsonWriter::Value(HexBytes hex) {
    Separate();
    out_ += '"';
    for (std::uint8_t b : hex.bytes) out_ += {HexDigit[b >> 4], HexDigit[b & 15]};
    out_ += '"';
}

} // namespace report
