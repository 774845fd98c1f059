#pragma once
// Writes JSON text onto the end of a string: objects, arrays, members and
// values, with the commas between them, strings escaped, and every double in
// a form that reads back to the same double. What a document holds is its
// caller's business (JsonFormat.cpp).

#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace report {

// Bytes written as one string of upper-case hex digit pairs: "8C22".
struct HexBytes {
    std::span<const std::uint8_t> bytes;
};
struct HexByte {
    std::uint8_t byte;
};

class JsonWriter {
public:
    // Writes after what `out` holds; `out` has the text once the writer is gone.
    explicit JsonWriter(std::string& out) : out_(out) {}
    ~JsonWriter() { out_.append(text_.get(), cursor_); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // Ends a line of JSON Lines: one document per line.
    void EndLine() { Put('\n'); }

    // An object's member: its name, then the one value that follows. Names
    // are the document's own literals and need no escaping.
    template <std::size_t N> void Key(const char (&name)[N]) {
        Separate();
        char* at = Room(N + 2);
        *at++ = '"';
        std::memcpy(at, name, N - 1);
        at += N - 1;
        *at++ = '"';
        *at++ = ':';
        Wrote(at);
    }
    // A whole member in one line: json.Member("mdh_offset", offset).
    template <std::size_t N, class T> void Member(const char (&name)[N], const T& value) {
        Key(name);
        Value(value);
    }

    void Null();
    void Value(std::nullopt_t) { Null(); }
    void Value(bool value);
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
    template <class T> void Value(const std::optional<T>& value) {
        if (value) Value(*value);
        else Null();
    }

private:
    // Room for n more bytes after the text; the text moves to a larger area
    // when it has too little.
    char* Room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - cursor_) < n) Grow(n);
        return cursor_;
    }
    void Grow(std::size_t n);
    void Wrote(char* end) { cursor_ = end; }
    void Put(char c) { *Room(1) = c, ++cursor_; }
    void Put(std::string_view text);

    void Open(char bracket);
    void Close(char bracket) { Put(bracket), --depth_; }
    // A comma before a value or member that follows another in its container.
    void Separate() {
        if (depth_ == 0) return;
        const char last = cursor_[-1]; // the container's bracket at least
        if (last != '{' && last != '[' && last != ':') Put(',');
    }
    void Integer(long long value);
    bool ShortDecimal(double value);

    std::string& out_;
    // The text written so far, up to cursor_; room for more up to end_. Kept
    // apart from out_ so that growing it never fills the room with zeros.
    std::unique_ptr<char[]> text_;
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    int depth_ = 0;
};

} // namespace report
