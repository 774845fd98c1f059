#pragma once
// Writes JSON text onto the end of a string: objects, arrays, members and
// values, with the commas between them, strings escaped, and every double in
// a form that reads back to the same double. What a document holds is its
// caller's business (JsonFormat.cpp).

#include <concepts>
#include <cstdint>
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
    explicit JsonWriter(std::string& out) : out_(out) {}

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
    void Open(char bracket);
    void Close(char bracket);
    // A comma before a value or member that follows another in its container.
    void Separate() {
        if (valueBefore_) out_ += ',';
    }
    void Integer(long long value);
    bool ShortDecimal(double value);
    // Escapes as JSON strings need; the run between two escapes is copied whole.
    void AppendEscaped(std::string_view utf8);

    std::string& out_;
    // A value (or a whole member) was written last in the open container, so
    // the next one needs a comma; false after an opening bracket or a key.
    bool valueBefore_ = false;
};

} // namespace report
