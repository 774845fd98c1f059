#include "JsonWriter.h"

#include <algorithm>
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

// Eight bytes tested at once. (x - n·Ones) & ~x & Highs has a bit set exactly
// when some byte of x is below n (for n up to 0x80): the lowest such byte
// wraps to a byte with its high bit set, and no byte borrows before it.
// A byte equal to b is a byte below 1 once x is xor-ed with b·Ones.
using Word = std::uint64_t;
constexpr Word Ones = 0x0101010101010101;
constexpr Word Highs = 0x8080808080808080;
constexpr Word BytesBelow(Word x, std::uint8_t n) { return (x - Ones * n) & ~x & Highs; }
constexpr Word BytesEqual(Word x, std::uint8_t b) { return BytesBelow(x ^ (Ones * b), 1); }
constexpr bool HasByteToEscape(Word x) {
    return (BytesBelow(x, 0x20) | BytesEqual(x, '"') | BytesEqual(x, '\\')) != 0;
}

char* EscapedByte(char* at, char byte) {
    const auto c = static_cast<unsigned char>(byte);
    if (!NeedsEscape[c]) {
        *at = byte;
        return at + 1;
    }
    at[0] = '\\';
    if (c == '"' || c == '\\') {
        at[1] = byte;
        return at + 2;
    }
    std::memcpy(at + 1, "u00", 3);
    at[4] = HexDigit[c >> 4];
    at[5] = HexDigit[c & 15];
    return at + 6;
}

// Copies the text escaped as JSON strings need, a word at a time while the
// words need no escape (most text does not), byte by byte where one does.
// `at` has room for six bytes per byte of text.
char* Escaped(char* at, std::string_view utf8) {
    const char* from = utf8.data();
    const char* const end = from + utf8.size();
    for (; end - from >= static_cast<std::ptrdiff_t>(sizeof(Word)); from += sizeof(Word)) {
        Word word;
        std::memcpy(&word, from, sizeof word);
        if (!HasByteToEscape(word)) {
            std::memcpy(at, &word, sizeof word);
            at += sizeof word;
            continue;
        }
        for (std::size_t k = 0; k < sizeof word; ++k) at = EscapedByte(at, from[k]);
    }
    for (; from != end; ++from) at = EscapedByte(at, *from);
    return at;
}

} // namespace

JsonWriter::~JsonWriter() { Flush(); }

void JsonWriter::Flush() {
    out_.append(buffer_.data(), cursor_);
    cursor_ = buffer_.data();
}

void JsonWriter::Integer(long long value) {
    char* at = ValueStart(20);
    cursor_ = std::to_chars(at, at + 20, value).ptr;
    valueBefore_ = true;
}

void JsonWriter::Value(double value) {
    if (std::isnan(value)) return Value("NAN");
    if (std::isinf(value)) return Value(value > 0 ? "INF" : "-INF");
    char* at = ValueStart(32);
    valueBefore_ = true;
    if (char* end = ShortDecimal(at, value)) cursor_ = end;
    else cursor_ = std::to_chars(at, at + 32, value).ptr;
}

// Meter values are mostly integers or short decimals (21.49, 0.001). When
// m / 10^k, with m an integer and k at most 9, is the value itself, the
// digits of m with a point k places from the right read back to it exactly,
// and writing them is much cheaper than the general shortest form. Writes
// at most 27 bytes; returns their end, or nullptr when the value is not such.
char* JsonWriter::ShortDecimal(char* at, double value) {
    static constexpr double PowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (int k = 0; k < 10; ++k) {
        const double scaled = value * PowersOfTen[k];
        if (std::fabs(scaled) >= 1e15) return nullptr;
        const double m = std::nearbyint(scaled);
        if (m / PowersOfTen[k] != value) continue;
        if (m < 0) *at++ = '-';
        char digits[24];
        const std::string_view number(
            digits, std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::fabs(m))).ptr);
        const auto point = static_cast<std::ptrdiff_t>(number.size()) - k;
        if (point <= 0) {
            at = std::copy_n("0.", 2, at);
            at = std::fill_n(at, -point, '0');
            return std::copy(number.begin(), number.end(), at);
        }
        at = std::copy_n(number.begin(), point, at);
        if (k == 0) return at;
        *at++ = '.';
        return std::copy(number.begin() + point, number.end(), at);
    }
    return nullptr;
}

void JsonWriter::Value(std::string_view utf8) {
    char* at = ValueStart(2);
    *at = '"';
    cursor_ = at + 1;
    for (std::size_t k = 0; k < utf8.size(); k += EscapedPiece) {
        const std::string_view piece = utf8.substr(k, EscapedPiece);
        cursor_ = Escaped(Room(6 * piece.size() + 1), piece);
    }
    *cursor_++ = '"';
    valueBefore_ = true;
}

void JsonWriter::Value(HexBytes hex) {
    char* at = ValueStart(1);
    *at = '"';
    cursor_ = at + 1;
    for (std::size_t k = 0; k < hex.bytes.size(); k += HexPiece) {
        at = Room(2 * HexPiece + 1);
        for (std::uint8_t b : hex.bytes.subspan(k, std::min(HexPiece, hex.bytes.size() - k))) {
            *at++ = HexDigit[b >> 4];
            *at++ = HexDigit[b & 15];
        }
        cursor_ = at;
    }
    *Room(1) = '"';
    ++cursor_;
    valueBefore_ = true;
}

} // namespace report
