/*
 * Writes keys and brackets through temporary JsonRuns, whose constructor puts any due comma and
 * sets valueBefore_.
 */
#include "JsonWriter.h"

namespace report {

JsonRoom JsonWriter::Grow(char* at, std::size_t n) {
    // Hands over the run's bytes first, so the new room follows them.
    cursor_.Advance(at);
    char* room = cursor_.Room(n);
    return {room, cursor_.RoomEnd()};
}

void JsonWriter::Key(std::string_view name) {
    JsonRun(*this).Value(PlainText{name}).Put(':');
    // Must follow the run, which set it true.
    valueBefore_ = false;
}

void JsonWriter::Open(char bracket) {
    JsonRun(*this).Put(bracket);
    valueBefore_ = false;
}

void JsonWriter::Close(char c) {
    valueBefore_ = false; // no comma before it
    // The run sets valueBefore_ again, so a value after "]" gets its comma.
    JsonRun(*this).Put(c);
}

} // namespace report
