#pragma once
// The pieces of JSON text: values of each kind, members' names, and how
// many bytes each takes at most. Strings are escaped, and every double is
// written in a form that reads back to the same double. JsonWriter.h puts
// the pieces together into documents.

#include <zorvik/DecimalText.h>
#include <zorvik/HexText.h>
#include <zorvik/PlainBytes.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace report {

// Bytes written as one string of upper-case hex digit pairs: "8C22", or
// with a separator between the pairs: "8C 22".
struct HexBytes {
    std::span<const std::uint8_t> bytes;
    char separator = 0;
};
struct HexByte {
    std::uint8_t byte;
};

// Text that holds nothing JSON escapes (no quote, backslash or control
// character), copied as it is; a debug build checks that it holds none.
struct PlainText {
    std::string_view utf8;
};
// Text copied as it is when `plain` says it holds nothing to escape (the
// program's own words), escaped otherwise.
struct MaybePlainText {
    std::string_view utf8;
    bool plain;
};

// A member's name as it follows another member: ,"name": — made when the
// program is built, from a name that needs no escaping.
template <std::size_t N> struct JsonName {
    std::array<char, N + 3> text{}; // the name's N - 1 letters, the comma, two quotes and the colon

    consteval JsonName(const char (&name)[N]) { // NOLINT: implicit, so that a name is written as a literal
        text[0] = ',';
        text[1] = '"';
        for (std::size_t k = 0; k + 1 < N; ++k) {
            if (!mbus::IsPlainByte(name[k])) throw "a member's name is written without escaping";
            text[k + 2] = name[k];
        }
        text[N + 1] = '"';
        text[N + 2] = ':';
    }
};

namespace json_text {

// Each kind of value in two halves: at most how many bytes it takes
// (MostBytes), and writing it at a cursor with that much room (Write, which
// returns the end of what it wrote). A member asks for the room of its name
// and value at once, and then writes both without another check.

char* LongInteger(char* at, long long value);   // at most 20 bytes
char* UnusualDouble(char* at, double value);    // NaN, the infinities, long digits: at most 32 bytes
char* Escaped(char* at, std::string_view utf8); // at most 6 bytes per byte of text

// Each byte's two hex digits, looked up at once.
inline constexpr auto HexPairOf = [] {
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b) pairs[b] = {mbus::HexDigits[b >> 4], mbus::HexDigits[b & 15]};
    return pairs;
}();

// The first pair, then each further pair after the separator; at most 3
// bytes per byte. Most fields are a byte or a few, so this is inline.
inline char* HexPairs(char* at, HexBytes hex) {
    if (hex.bytes.empty()) return at;
    at = std::copy_n(HexPairOf[hex.bytes[0]].data(), 2, at);
    for (std::uint8_t b : hex.bytes.subspan(1)) {
        *at = hex.separator;
        at += hex.separator ? 1 : 0;
        at = std::copy_n(HexPairOf[b].data(), 2, at);
    }
    return at;
}

template <std::size_t N> char* Copy(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1); // a constant size: a few moves
    return at + N - 1;
}

constexpr std::size_t MostBytes(std::nullopt_t) { return 4; }
inline char* Write(char* at, std::nullopt_t) { return Copy(at, "null"); }

constexpr std::size_t MostBytes(bool) { return 5; }
inline char* Write(char* at, bool value) { return value ? Copy(at, "true") : Copy(at, "false"); }

constexpr std::size_t MostBytes(std::integral auto) { return 20; }
inline char* Write(char* at, std::integral auto integer) {
    const auto value = static_cast<long long>(integer);
    if (value < 0 || value >= 1000) return LongInteger(at, value);
    return mbus::SmallWholeDigits(at, static_cast<unsigned>(value)); // within the 20 bytes
}

// The shortest text that reads back to the same double; NaN and the
// infinities, which JSON has no numbers for, as the strings "NAN", "INF" and
// "-INF" that the window shows.
constexpr std::size_t MostBytes(double) { return 32; }
inline char* Write(char* at, double value) {
    if (char* end = mbus::ShortDecimal(at, value)) return end; // not for NaN or the infinities
    return UnusualDouble(at, value);
}

constexpr std::size_t MostBytes(std::string_view utf8) { return 6 * utf8.size() + 2; }
inline char* Write(char* at, std::string_view utf8) {
    *at++ = '"';
    at = Escaped(at, utf8);
    *at++ = '"';
    return at;
}

bool IsPlain(std::string_view utf8);
constexpr std::size_t MostBytes(PlainText text) { return text.utf8.size() + 2; }
inline char* Write(char* at, PlainText text) {
    assert(IsPlain(text.utf8));
    *at++ = '"';
    if (!text.utf8.empty()) std::memcpy(at, text.utf8.data(), text.utf8.size()); // an empty view may hold no pointer
    at += text.utf8.size();
    *at++ = '"';
    return at;
}

constexpr std::size_t MostBytes(MaybePlainText text) {
    return text.plain ? MostBytes(PlainText{text.utf8}) : MostBytes(text.utf8);
}
inline char* Write(char* at, MaybePlainText text) {
    return text.plain ? Write(at, PlainText{text.utf8}) : Write(at, text.utf8);
}

constexpr std::size_t MostBytes(HexBytes hex) { return 3 * hex.bytes.size() + 2; }
inline char* Write(char* at, HexBytes hex) {
    *at++ = '"';
    at = HexPairs(at, hex);
    *at++ = '"';
    return at;
}
constexpr std::size_t MostBytes(HexByte) { return 4; }
inline char* Write(char* at, HexByte hex) { return Write(at, HexBytes{{&hex.byte, 1}}); }

template <class T> constexpr std::size_t MostBytes(const std::optional<T>& value) {
    return value ? MostBytes(*value) : MostBytes(std::nullopt);
}
template <class T> char* Write(char* at, const std::optional<T>& value) {
    return value ? Write(at, *value) : Write(at, std::nullopt);
}

// No value: a member's name whose value follows apart (JsonRun::Key).
struct NoValue {};
constexpr std::size_t MostBytes(NoValue) { return 0; }
inline char* Write(char* at, NoValue) { return at; }

// A value's JSON text written beforehand, copied as it stands: for a value
// that stands in a document more than once.
struct Written {
    std::string_view json;
};
constexpr std::size_t MostBytes(Written text) { return text.json.size(); }
inline char* Write(char* at, Written text) {
    assert(!text.json.empty()); // every JSON value has a character at least, and an empty view may hold no pointer
    std::memcpy(at, text.json.data(), text.json.size());
    return at + text.json.size();
}

// A single character: a bracket or a comma.
struct Mark {
    char c;
};
constexpr std::size_t MostBytes(Mark) { return 1; }
inline char* Write(char* at, Mark mark) {
    *at = mark.c;
    return at + 1;
}

// What stands before a member's name: the object's opening brace (its first
// member), nothing (the first member of an object begun apart) or a comma.
enum class Lead { Brace, Nothing, Comma };

// A member: its lead, its name and its value, written in one go.
template <JsonName Name, Lead lead, class T> struct Named {
    T value;
};
template <JsonName Name, Lead lead, class T> constexpr std::size_t MostBytes(const Named<Name, lead, T>& member) {
    return Name.text.size() + MostBytes(member.value); // a brace stands where the comma would
}
template <JsonName Name, Lead lead, class T> char* Write(char* at, const Named<Name, lead, T>& member) {
    if constexpr (lead == Lead::Brace) *at++ = '{';
    constexpr std::size_t skip = lead == Lead::Comma ? 0 : 1; // the name's text begins with its comma
    std::memcpy(at, Name.text.data() + skip, Name.text.size() - skip);
    return Write(at + Name.text.size() - skip, member.value);
}

// Strings of the other kinds of text, as views.
inline std::string_view AsValue(const std::string& utf8) { return utf8; }
inline std::string_view AsValue(const char* utf8) { return utf8; }
template <class T> const T& AsValue(const T& value) { return value; }
template <class T> using ValueOf = std::remove_cvref_t<decltype(AsValue(std::declval<const T&>()))>;

// The pieces one after another, with room for all of them at `at`. The calls
// are unqualified, so that a document's own kinds of value (a list of
// offsets, say) are written by the MostBytes and Write beside them.
template <class... Pieces> constexpr std::size_t MostBytesOfAll(const Pieces&... pieces) {
    return (MostBytes(pieces) + ... + 0);
}
template <class... Pieces> char* WriteAll(char* at, const Pieces&... pieces) {
    ((at = Write(at, pieces)), ...);
    return at;
}

} // namespace json_text

} // namespace report
