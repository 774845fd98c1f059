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

#include "JsonText.h"
#include "OutputCursor.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace report {

// Where the text continues and where the room made for it ends.
struct JsonRoom {
    char* at;
    char* end;
};

// The pieces of JsonRun::Members: {"name":value, "name":value, ,"name":value, }.
template <JsonName Name, class T> auto JsonOpening(const T& value) {
    return json_text::Named<Name, json_text::Lead::Brace, json_text::ValueOf<T>>{json_text::AsValue(value)};
}
template <JsonName Name, class T> auto JsonFirst(const T& value) {
    return json_text::Named<Name, json_text::Lead::Nothing, json_text::ValueOf<T>>{json_text::AsValue(value)};
}
template <JsonName Name, class T> auto JsonMember(const T& value) {
    return json_text::Named<Name, json_text::Lead::Comma, json_text::ValueOf<T>>{json_text::AsValue(value)};
}
inline constexpr json_text::Mark JsonClose{'}'};

class JsonRun;

// The writer writes straight into the string through an OutputCursor: its
// own, so that the string holds just the text once the writer is gone, or
// the caller's, which goes on writing after it.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : ownCursor_(std::in_place, out), cursor_(*ownCursor_) {}
    explicit JsonWriter(OutputCursor& cursor) : cursor_(cursor) {}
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

    std::optional<OutputCursor> ownCursor_;
    OutputCursor& cursor_;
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
    template <JsonName Name, class T> JsonRun& Open(const T& value) { return Members(JsonOpening<Name>(value)); }
    // "name":value — a member of an object the writer began: the run's own
    // comma stands before it when members came before.
    template <JsonName Name, class T> JsonRun& First(const T& value) { return Members(JsonFirst<Name>(value)); }
    // ,"name":value — every member after the first.
    template <JsonName Name, class T> JsonRun& Member(const T& value) { return Members(JsonMember<Name>(value)); }
    // ,"name": — a member whose value the caller writes next.
    template <JsonName Name> JsonRun& Key() { return Members(JsonMember<Name>(json_text::NoValue{})); }
    JsonRun& Close() { return Members(JsonClose); }
    JsonRun& Put(char c) { return Members(json_text::Mark{c}); }
    template <class T> JsonRun& Value(const T& value) { return Members(json_text::AsValue(value)); }

    // Members (JsonOpening, JsonMember..., JsonClose) and values one after
    // another, after one check for the room of them all: for the members
    // that always stand together, as most of a record's do.
    template <class... Pieces> JsonRun& Members(const Pieces&... pieces) {
        at_ = json_text::WriteAll(Room(json_text::MostBytesOfAll(pieces...)), pieces...);
        return *this;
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

    JsonWriter& json_;
    char* at_;
    char* end_;
};

template <class T> void JsonWriter::Value(const T& value) { JsonRun(*this).Value(value); }

} // namespace report
