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
    constexpr auto WordSize = static_cast<std::ptrdiff_t>(sizeof(Word));
    Word word;
    for (; end - from >= WordSize; from += WordSize) {
        std::memcpy(&word, from, sizeof word);
        if (!HasByteToEscape(word)) {
            std::memcpy(at, &word, sizeof word);
            at += WordSize;
            continue;
        }
        for (std::ptrdiff_t k = 0; k < WordSize; ++k) at = EscapedByte(at, from[k]);
    }
    // The last few bytes: when the word that ends with them needs no escape,
    // its first bytes went out as they are, so the whole word is written
    // again over them.
    const std::ptrdiff_t left = end - from;
    if (left > 0 && end - utf8.data() >= WordSize) {
        std::memcpy(&word, end - WordSize, sizeof word);
        if (!HasByteToEscape(word)) {
            std::memcpy(at - (WordSize - left), &word, sizeof word);
            return at + left;
        }
    }
    for (; from != end; ++from) at = EscapedByte(at, *from);
    return at;
}

// Each byte's two hex digits, looked up at once.
constexpr auto HexPairOf = [] {
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b) pairs[b] = {HexDigit[b >> 4], HexDigit[b & 15]};
    return pairs;
}();

// Pairs of hex digits, each after the separator but the first.
char* HexPairs(char* at, std::span<const std::uint8_t> bytes, char separator, bool first) {
    if (!separator) {
        for (std::uint8_t b : bytes) at = std::copy_n(HexPairOf[b].data(), 2, at);
        return at;
    }
    for (std::uint8_t b : bytes) {
        *at = separator;
        at += first ? 0 : 1;
        first = false;
        at = std::copy_n(HexPairOf[b].data(), 2, at);
    }
    return at;
}

} // namespace

JsonWriter::~JsonWriter() { Flush(); }

void JsonWriter::Flush() {
    out_.append(buffer_.data(), static_cast<std::size_t>(cursor_ - buffer_.data()));
    cursor_ = buffer_.data();
}

void JsonWriter::LongInteger(long long value) {
    char* at = ValueStart(20);
    cursor_ = std::to_chars(at, at + 20, value).ptr;
    valueBefore_ = true;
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
    // Longer than an empty buffer holds, it goes the escaping way, in pieces.
    if (text.utf8.size() > BufferSize - 3) return Value(text.utf8);
    char* at = ValueStart(text.utf8.size() + 2);
    *at++ = '"';
    if (!text.utf8.empty()) std::memcpy(at, text.utf8.data(), text.utf8.size()); // an empty view may hold no pointer
    at += text.utf8.size();
    *at++ = '"';
    cursor_ = at;
    valueBefore_ = true;
}

void JsonWriter::Value(HexBytes hex) {
    // Most hex is a few bytes: one room check for the whole string.
    if (hex.bytes.size() <= HexPiece) {
        char* at = ValueStart(3 * hex.bytes.size() + 2);
        *at++ = '"';
        at = HexPairs(at, hex.bytes, hex.separator, true);
        *at++ = '"';
        cursor_ = at;
        valueBefore_ = true;
        return;
    }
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
