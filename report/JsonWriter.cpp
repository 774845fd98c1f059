#include "JsonWriter.h"

#include "DecimalText.h"

#include <algorithm>
#include <array>
#include <cassert>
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

// Pairs of hex digits, each after the separator but the first.
char* HexPairs(char* at, std::span<const std::uint8_t> bytes, char separator, bool first) {
    for (std::uint8_t b : bytes) {
        if (separator && !first) *at++ = separator;
        first = false;
        at[0] = HexDigit[b >> 4];
        at[1] = HexDigit[b & 15];
        at += 2;
    }
    return at;
}

} // namespace

JsonWriter::~JsonWriter() { Flush(); }

void JsonWriter::Flush() {
    out_.append(buffer_.data(), static_cast<std::size_t>(cursor_ - buffer_.data()));
    cursor_ = buffer_.data();
}

// Offsets, sizes and codes are mostly below 1000: their digits are written
// without the general conversion.
void JsonWriter::Integer(long long value) {
    char* at = ValueStart(20);
    valueBefore_ = true;
    if (value < 0 || value >= 1000) {
        cursor_ = std::to_chars(at, at + 20, value).ptr;
        return;
    }
    const auto n = static_cast<unsigned>(value);
    const int width = n >= 100 ? 3 : n >= 10 ? 2 : 1;
    at[width - 1] = static_cast<char>('0' + n % 10);
    if (width >= 2) at[width - 2] = static_cast<char>('0' + n / 10 % 10);
    if (width == 3) at[0] = static_cast<char>('0' + n / 100);
    cursor_ = at + width;
}

void JsonWriter::Value(double value) {
    if (std::isnan(value)) return Value("NAN");
    if (std::isinf(value)) return Value(value > 0 ? "INF" : "-INF");
    char* at = ValueStart(32);
    valueBefore_ = true;
    if (char* end = mbus::ShortDecimal(at, value)) cursor_ = end;
    else cursor_ = std::to_chars(at, at + 32, value).ptr;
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

void JsonWriter::Value(PlainText text) {
    assert(std::none_of(text.utf8.begin(), text.utf8.end(),
                        [](char c) { return NeedsEscape[static_cast<unsigned char>(c)]; }));
    char* at = ValueStart(2);
    *at = '"';
    cursor_ = at + 1;
    for (std::size_t k = 0; k < text.utf8.size(); k += PlainPiece) {
        const std::string_view piece = text.utf8.substr(k, PlainPiece);
        at = Room(piece.size() + 1);
        std::memcpy(at, piece.data(), piece.size());
        cursor_ = at + piece.size();
    }
    *cursor_++ = '"';
    valueBefore_ = true;
}

void JsonWriter::Value(HexBytes hex) {
    char* at = ValueStart(1);
    *at = '"';
    cursor_ = at + 1;
    for (std::size_t k = 0; k < hex.bytes.size(); k += HexPiece) {
        const std::span<const std::uint8_t> piece = hex.bytes.subspan(k, std::min(HexPiece, hex.bytes.size() - k));
        cursor_ = HexPairs(Room(3 * piece.size() + 1), piece, hex.separator, k == 0);
    }
    *Room(1) = '"';
    ++cursor_;
    valueBefore_ = true;
}

} // namespace report
