#include "JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace report {
namespace {

constexpr char HexDigit[] = "0123456789ABCDEF";

// The most a character takes in a JSON string: \u00XX.
constexpr std::size_t LongestEscape = 6;

bool NeedsEscape(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\'; }

} // namespace

// The area at least doubles, so that a long document moves a few times only.
void JsonWriter::Grow(std::size_t n) {
    constexpr std::size_t LeastArea = 8192; // a frame's document, mostly
    const auto used = static_cast<std::size_t>(cursor_ - text_.get());
    const auto area = std::max({used + n, 2 * static_cast<std::size_t>(end_ - text_.get()), LeastArea});
    auto larger = std::make_unique_for_overwrite<char[]>(area);
    if (used > 0) std::memcpy(larger.get(), text_.get(), used);
    text_ = std::move(larger);
    cursor_ = text_.get() + used;
    end_ = text_.get() + area;
}

void JsonWriter::Put(std::string_view text) {
    char* at = Room(text.size());
    std::memcpy(at, text.data(), text.size());
    Wrote(at + text.size());
}

void JsonWriter::Open(char bracket) {
    Separate();
    Put(bracket);
    ++depth_;
}

void JsonWriter::Null() {
    Separate();
    Put("null");
}

void JsonWriter::Value(bool value) {
    Separate();
    Put(value ? "true" : "false");
}

void JsonWriter::Integer(long long value) {
    Separate();
    char* at = Room(24);
    // Most members are frame offsets, counts and codes: up to three digits
    // are written directly rather than through the general conversion.
    if (value >= 0 && value < 1000) {
        if (value >= 100) *at++ = static_cast<char>('0' + value / 100);
        if (value >= 10) *at++ = static_cast<char>('0' + value / 10 % 10);
        *at++ = static_cast<char>('0' + value % 10);
        return Wrote(at);
    }
    Wrote(std::to_chars(at, at + 24, value).ptr);
}

void JsonWriter::Value(double value) {
    if (std::isnan(value)) return Value("NAN");
    if (std::isinf(value)) return Value(value > 0 ? "INF" : "-INF");
    Separate();
    if (ShortDecimal(value)) return;
    char* at = Room(32);
    Wrote(std::to_chars(at, at + 32, value).ptr);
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
        char digits[24];
        const std::string_view number(
            digits, std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::fabs(m))).ptr);
        const auto point = static_cast<std::ptrdiff_t>(number.size()) - k;
        if (m < 0) Put('-');
        if (point <= 0) {
            Put("0.");
            for (std::ptrdiff_t zero = point; zero < 0; ++zero) Put('0');
            Put(number);
        } else {
            Put(number.substr(0, static_cast<std::size_t>(point)));
            if (k > 0) {
                Put('.');
                Put(number.substr(static_cast<std::size_t>(point)));
            }
        }
        return true;
    }
    return false;
}

void JsonWriter::Value(std::string_view utf8) {
    Separate();
    char* at = Room(2 + LongestEscape * utf8.size());
    *at++ = '"';
    for (const char c : utf8) {
        if (!NeedsEscape(c)) {
            *at++ = c;
        } else if (c == '"' || c == '\\') {
            *at++ = '\\';
            *at++ = c;
        } else {
            const auto u = static_cast<unsigned char>(c);
            std::memcpy(at, "\\u00", 4);
            at[4] = HexDigit[u >> 4];
            at[5] = HexDigit[u & 15];
            at += LongestEscape;
        }
    }
    *at++ = '"';
    Wrote(at);
}

void JsonWriter::Value(HexBytes hex) {
    Separate();
    char* at = Room(2 + 2 * hex.bytes.size());
    *at++ = '"';
    for (std::uint8_t b : hex.bytes) {
        *at++ = HexDigit[b >> 4];
        *at++ = HexDigit[b & 15];
    }
    *at++ = '"';
    Wrote(at);
}

} // namespace report
