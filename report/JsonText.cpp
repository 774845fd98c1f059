#include "JsonText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace report {
namespace {

// The bytes a JSON string cannot hold as they are: control characters, the
// quote and the backslash. One look-up per byte; UTF-8 passes unchanged.
constexpr std::array<bool, 256> NeedsEscape = [] {
    std::array<bool, 256> needs{};
    for (std::size_t c = 0; c < needs.size(); ++c) needs[c] = !mbus::IsPlainByte(static_cast<char>(c));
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
    std::copy_n(json_text::HexPairOf[c].data(), 2, at + 4);
    return at + 6;
}

} // namespace

namespace json_text {

char* LongInteger(char* at, long long value) {
    if (value >= 0) return mbus::WholeDigits(at, static_cast<std::uint64_t>(value));
    *at++ = '-';
    return mbus::WholeDigits(at, 0 - static_cast<std::uint64_t>(value)); // LLONG_MIN too
}

char* UnusualDouble(char* at, double value) {
    if (std::isnan(value)) return Copy(at, "\"NAN\"");
    if (std::isinf(value)) return value > 0 ? Copy(at, "\"INF\"") : Copy(at, "\"-INF\"");
    return std::to_chars(at, at + MostBytes(value), value).ptr;
}

// Copies the text escaped as JSON strings need, a word at a time while the
// words need no escape (most text does not), byte by byte where one does.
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

bool IsPlain(std::string_view utf8) {
    return std::all_of(utf8.begin(), utf8.end(), mbus::IsPlainByte);
}

} // namespace json_text

} // namespace report
