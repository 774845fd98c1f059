#include "JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>

namespace report {
namespace {

constexpr char HexDigit[] = "0123456789ABCDEF";

// The bytes a JSON string cannot hold as they are: control characters, the
// quote and the backslash. One look-up per byte; UTF-8 passes unchanged.
constexpr std::array<bool, 256> NeedsEscape = [] {
    std::array<bool, 256> needs{};
    for (int c = 0; c < 0x20; ++c) needs[static_cast<std::size_t>(c)] = true;
    needs['"'] = needs['\\'] = true;
    return needs;
}();

} // namespace

void JsonWriter::Open(char bracket) {
    Separate();
    out_ += bracket;
    valueBefore_ = false;
}

void JsonWriter::Close(char bracket) {
    out_ += bracket;
    valueBefore_ = true;
}

void JsonWriter::Key(std::string_view name) {
    Separate();
    out_ += '"';
    out_ += name;
    out_ += "\":";
    valueBefore_ = false;
}

void JsonWriter::Null() {
    Separate();
    out_ += "null";
    valueBefore_ = true;
}

void JsonWriter::Value(bool value) {
    Separate();
    out_ += value ? "true" : "false";
    valueBefore_ = true;
}

void JsonWriter::Integer(long long value) {
    Separate();
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    valueBefore_ = true;
}

void JsonWriter::Value(double value) {
    if (std::isnan(value)) return Value("NAN");
    if (std::isinf(value)) return Value(value > 0 ? "INF" : "-INF");
    Separate();
    valueBefore_ = true;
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
    AppendEscaped(utf8);
    out_ += '"';
    valueBefore_ = true;
}

void JsonWriter::AppendEscaped(std::string_view utf8) {
    const char* run = utf8.data();
    const char* const end = run + utf8.size();
    for (const char* p = run; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!NeedsEscape[c]) continue;
        out_.append(run, p);
        if (c == '"' || c == '\\') out_ += {'\\', static_cast<char>(c)};
        else out_ += {'\\', 'u', '0', '0', HexDigit[c >> 4], HexDigit[c & 15]};
        run = p + 1;
    }
    out_.append(run, end);
}

// The digits are written straight into room made for them at the end of the
// text, with a cursor that stays in a register.
void JsonWriter::Value(HexBytes hex) {
    Separate();
    const std::size_t at = out_.size();
    out_.resize(at + 2 * hex.bytes.size() + 2);
    char* cursor = out_.data() + at;
    *cursor++ = '"';
    for (std::uint8_t b : hex.bytes) {
        *cursor++ = HexDigit[b >> 4];
        *cursor++ = HexDigit[b & 15];
    }
    *cursor = '"';
    valueBefore_ = true;
}

} // namespace report
