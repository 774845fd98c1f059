#pragma once
// Writes JSON text onto the end of a string: objects, arrays, members and
// values, with the commas between them, strings escaped, and every double in
// a form that reads back to the same double. What a document holds is its
// caller's business (JsonFormat.cpp).
//
// Two ways to write, onto the same text:
//  - JsonWriter, for documents of any shape: it puts the commas where they
//    belong (BeginObject, Member, Value, EndArray...).
//  - JsonRun, for the parts whose shape is fixed, written many times over
//    (a record, a field): it keeps its cursor in a local, so that writing a
//    byte does not store and reload the writer's cursor, and writes each
//    member's name with its comma, quotes and colon in one copy.
//
//     JsonWriter json(out);
//     json.BeginArray();
//     {
//         JsonRun run(json);                   // one value of the array
//         run.Open<"offset">(19).Member<"hex">(HexBytes{bytes}).Close();
//     }
//     json.EndArray();

#include "OutputCursor.h"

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

// A member's name as it follows another member: ,"name": — made when the
// program is built, from a name that needs no escaping.
template <std::size_t N> struct JsonName {
    std::array<char, N + 3> text{}; // the name's N - 1 letters, the comma, two quotes and the colon

    consteval JsonName(const char (&name)[N]) { // NOLINT: implicit, so that a name is written as a literal
        text[0] = ',';
        text[1] = '"';
        for (std::size_t k = 0; k + 1 < N; ++k) {
            if (name[k] == '"' || name[k] == '\\' || static_cast<unsigned char>(name[k]) < 0x20)
                throw "a member's name is written without escaping";
            text[k + 2] = name[k];
        }
        text[N + 1] = '"';
        text[N + 2] = ':';
    }
};

// Where the text continues and where the room made for it ends.
struct JsonRoom {
    char* at;
    char* end;
};

namespace json_text {
// The pieces of JSON that JsonRun writes; each writes at `at`, which has room
// for what the piece says, and returns the end of what it wrote.
char* LongInteger(char* at, long long value);      // at most 20 bytes
char* Double(char* at, double value);              // at most 32 bytes
char* Escaped(char* at, std::string_view utf8);    // at most 6 bytes per byte of text
char* HexPairs(char* at, HexBytes hex);            // at most 3 bytes per byte
inline constexpr std::size_t DoubleRoom = 32;
inline constexpr std::size_t LongIntegerRoom = 20;
} // namespace json_text

class JsonRun;

// The writer writes straight into the string through an OutputCursor; the
// string holds just the text once the writer is gone.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : cursor_(out) {}
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // An object's member: its name, then the one value that follows. Names
    // are the document's own ASCII words and are written without escaping.
    void Key(std::string_view name);
    // A whole member in one line: json.Member("mdh_offset", offset).
    template <class T> void Member(std::string_view name, const T& value) {
        Key(name);
        Value(value);
    }

    void Null() { Value(std::nullopt); }
    // Any value JsonRun::Value writes.
    template <class T> void Value(const T& value);

    // Ends a line of JSON Lines after a whole document.
    void EndLine() {
        Close('\n');
        valueBefore_ = false;
    }

private:
    friend class JsonRun;
    void Open(char bracket);
    // Writes a bracket (or the end of a line) after which a value came last.
    void Close(char c);
    // n bytes of room after `at`, which is where the text stands now.
    [[nodiscard]] JsonRoom Grow(char* at, std::size_t n);

    OutputCursor cursor_;
    // A value (or a whole member) was written last in the open container, so
    // the next one needs a comma; false after an opening bracket or a key.
    bool valueBefore_ = false;
};

// One value of the document, written through a cursor of its own: after a
// comma when the container had a value before it. The writer takes the
// cursor back when the run is gone; until then only the run writes.
class JsonRun {
public:
    explicit JsonRun(JsonWriter& json) : json_(json), at_(json.cursor_.Room(0)), end_(json.cursor_.RoomEnd()) {
        if (json.valueBefore_) Put(',');
        json.valueBefore_ = true;
    }
    ~JsonRun() { json_.cursor_.Advance(at_); }
    JsonRun(const JsonRun&) = delete;
    JsonRun& operator=(const JsonRun&) = delete;

    // {"name":value — an object and its first member.
    template <JsonName Name, class T> JsonRun& Open(const T& value) {
        Put('{');
        CopyName<Name, 1>();
        return Value(value);
    }
    // ,"name":value — every member after the first.
    template <JsonName Name, class T> JsonRun& Member(const T& value) {
        CopyName<Name, 0>();
        return Value(value);
    }
    // ,"name": — a member whose value the caller writes next.
    template <JsonName Name> JsonRun& Key() {
        CopyName<Name, 0>();
        return *this;
    }
    JsonRun& Close() { return Put('}'); }
    JsonRun& Put(char c) {
        *Room(1) = c;
        ++at_;
        return *this;
    }

    JsonRun& Value(std::nullopt_t) { return Copy("null"); }
    JsonRun& Value(bool value) { return value ? Copy("true") : Copy("false"); }
    JsonRun& Value(std::integral auto value) { return Integer(static_cast<long long>(value)); }
    // The shortest text that reads back to the same double; NaN and the
    // infinities, which JSON has no numbers for, as the strings "NAN", "INF"
    // and "-INF" that the window shows.
    JsonRun& Value(double value) {
        at_ = json_text::Double(Room(json_text::DoubleRoom), value);
        return *this;
    }
    JsonRun& Value(std::string_view utf8) {
        char* at = Room(6 * utf8.size() + 2);
        *at++ = '"';
        at = json_text::Escaped(at, utf8);
        *at++ = '"';
        at_ = at;
        return *this;
    }
    JsonRun& Value(const std::string& utf8) { return Value(std::string_view(utf8)); }
    JsonRun& Value(const char* utf8) { return Value(std::string_view(utf8)); }
    JsonRun& Value(PlainText text) {
        assert(IsPlain(text.utf8));
        char* at = Room(text.utf8.size() + 2);
        *at++ = '"';
        if (!text.utf8.empty()) std::memcpy(at, text.utf8.data(), text.utf8.size()); // an empty view may hold no pointer
        at += text.utf8.size();
        *at++ = '"';
        at_ = at;
        return *this;
    }
    JsonRun& Value(HexBytes hex) {
        char* at = Room(3 * hex.bytes.size() + 2);
        *at++ = '"';
        at = json_text::HexPairs(at, hex);
        *at++ = '"';
        at_ = at;
        return *this;
    }
    JsonRun& Value(HexByte hex) { return Value(HexBytes{{&hex.byte, 1}}); }
    template <class T> JsonRun& Value(const std::optional<T>& value) {
        return value ? Value(*value) : Value(std::nullopt);
    }

private:
    // The cursor, with room for at least n more bytes after it.
    char* Room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - at_) < n) {
            const JsonRoom room = json_.Grow(at_, n);
            at_ = room.at;
            end_ = room.end;
        }
        return at_;
    }
    // A text known when the program is built: its size is a constant, and
    // copying it is a few moves.
    template <std::size_t N> JsonRun& Copy(const char (&text)[N]) {
        std::memcpy(Room(N - 1), text, N - 1);
        at_ += N - 1;
        return *this;
    }
    // The name from its comma (Skip 0) or from its opening quote (Skip 1).
    template <JsonName Name, std::size_t Skip> void CopyName() {
        constexpr std::size_t size = Name.text.size() - Skip;
        std::memcpy(Room(size), Name.text.data() + Skip, size);
        at_ += size;
    }
    // Offsets, sizes and codes are mostly below 1000: their digits are
    // written here, without the general conversion.
    JsonRun& Integer(long long value) {
        if (value < 0 || value >= 1000) {
            at_ = json_text::LongInteger(Room(json_text::LongIntegerRoom), value);
            return *this;
        }
        const auto n = static_cast<unsigned>(value);
        const int width = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        char* at = Room(3);
        at[width - 1] = static_cast<char>('0' + n % 10);
        if (width >= 2) at[width - 2] = static_cast<char>('0' + n / 10 % 10);
        if (width == 3) at[0] = static_cast<char>('0' + n / 100);
        at_ = at + width;
        return *this;
    }
    static bool IsPlain(std::string_view utf8);

    JsonWriter& json_;
    char* at_;
    char* end_;
};

template <class T> void JsonWriter::Value(const T& value) { JsonRun(*this).Value(value); }

} // namespace report
