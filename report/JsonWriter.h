#pragma once
// Writes JSON text onto the end of a string: objects, arrays, members and
// values, with the commas between them, strings escaped, and every double in
// a form that reads back to the same double. What a document holds is its
// caller's business (JsonFormat.cpp).

#include <array>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// The writer's fast path: it writes through a cursor into a buffer of its
// own and checks the room once per value rather than once per byte; a full
// buffer is appended to the string. The string therefore holds the whole
// text only when the writer is gone.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // An object's member: its name, then the one value that follows. Names
    // are the document's own ASCII words and are written without escaping.
    void Key(std::string_view name) {
        char* at = Room(name.size() + 4);
        *at = ',';
        at += valueBefore_ ? 1 : 0;
        *at++ = '"';
        std::memcpy(at, name.data(), name.size());
        at += name.size();
        *at++ = '"';
        *at++ = ':';
        cursor_ = at;
        valueBefore_ = false;
    }
    // A whole member in one line: json.Member("mdh_offset", offset).
    template <class T> void Member(std::string_view name, const T& value) {
        Key(name);
        Value(value);
    }

    void Null() { Word("null"); }
    void Value(std::nullopt_t) { Null(); }
    void Value(bool value) { Word(value ? std::string_view("true") : std::string_view("false")); }
    void Value(std::integral auto value) { Integer(static_cast<long long>(value)); }
    // The shortest text that reads back to the same double; NaN and the
    // infinities, which JSON has no numbers for, as the strings "NAN", "INF"
    // and "-INF" that the window shows.
    void Value(double value);
    void Value(std::string_view utf8);
    void Value(const std::string& utf8) { Value(std::string_view(utf8)); }
    void Value(const char* utf8) { Value(std::string_view(utf8)); }
    void Value(HexBytes hex);
    void Value(HexByte hex) { Value(HexBytes{{&hex.byte, 1}}); }
    void Value(PlainText text);
    template <class T> void Value(const std::optional<T>& value) {
        if (value) Value(*value);
        else Null();
    }

    // Ends a line of JSON Lines after a whole document.
    void EndLine() {
        *Room(1) = '\n';
        ++cursor_;
        valueBefore_ = false;
    }

private:
    static constexpr std::size_t BufferSize = 2048;
    // Strings and hex are written in pieces that fit an empty buffer.
    static constexpr std::size_t EscapedPiece = (BufferSize - 2) / 6;
    static constexpr std::size_t HexPiece = (BufferSize - 3) / 3; // with the quotes and a comma

    // The cursor, with room for at least n more bytes after it (n at most BufferSize).
    char* Room(std::size_t n) {
        assert(n <= BufferSize);
        if (static_cast<std::size_t>(buffer_.data() + BufferSize - cursor_) < n) Flush();
        return cursor_;
    }
    // Appends what the buffer holds to the string and empties it.
    void Flush();
    // Where the next value or member starts: after a comma when one came
    // before it in its container.
    char* ValueStart(std::size_t n) {
        char* at = Room(n + 1);
        *at = ',';
        return at + (valueBefore_ ? 1 : 0);
    }
    void Word(std::string_view word) {
        char* at = ValueStart(word.size());
        std::memcpy(at, word.data(), word.size());
        cursor_ = at + word.size();
        valueBefore_ = true;
    }
    void Open(char bracket) {
        char* at = ValueStart(1);
        *at++ = bracket;
        cursor_ = at;
        valueBefore_ = false;
    }
    void Close(char bracket) {
        *Room(1) = bracket;
        ++cursor_;
        valueBefore_ = true;
    }
    // Offsets, sizes and codes are mostly below 1000: their digits are
    // written here, without the general conversion.
    void Integer(long long value) {
        if (value < 0 || value >= 1000) return LongInteger(value);
        const auto n = static_cast<unsigned>(value);
        const int width = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        char* at = ValueStart(3);
        at[width - 1] = static_cast<char>('0' + n % 10);
        if (width >= 2) at[width - 2] = static_cast<char>('0' + n / 10 % 10);
        if (width == 3) at[0] = static_cast<char>('0' + n / 100);
        cursor_ = at + width;
        valueBefore_ = true;
    }
    void LongInteger(long long value);

    std::string& out_;
    std::array<char, BufferSize> buffer_;
    char* cursor_ = buffer_.data();
    // A value (or a whole member) was written last in the open container, so
    // the next one needs a comma; false after an opening bracket or a key.
    bool valueBefore_ = false;
};

} // namespace report
