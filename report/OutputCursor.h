#pragma once
// Writing many short pieces of text onto the end of a std::string: the
// reports' fast path. Each append of std::string checks for room, stores the
// new length and ends the text with a NUL, which for the few bytes of a table
// cell costs more than the bytes themselves. The cursor instead grows the
// string ahead by a stretch at a time and stores each piece through a plain
// pointer after one check for room; when it is done, the string is cut back
// to what was written.
//
//     OutputCursor cursor(out);
//     char* at = cursor.Room(2);          // room for at most 2 bytes
//     *at++ = 'O'; *at++ = 'K';
//     cursor.Advance(at);                 // what was written ends here
//     cursor.Put("!\n");
//
// While a cursor is alive the string also holds the stretch not yet written,
// so it is written only through that one cursor.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace report {

class OutputCursor {
public:
    explicit OutputCursor(std::string& out) : out_(out), at_(out.data() + out.size()), end_(at_) {}
    ~OutputCursor() { out_.resize(Position()); }
    OutputCursor(const OutputCursor&) = delete;
    OutputCursor& operator=(const OutputCursor&) = delete;

    // Where the next byte goes, with room for n bytes from there; the caller
    // writes at most n and then says where it stopped (Advance).
    [[nodiscard]] char* Room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - at_) < n) Grow(n);
        return at_;
    }
    void Advance(char* end) { at_ = end; }
    // Where the room made so far ends: a writer that keeps the cursor in a
    // local while it writes (JsonRun) checks its room against this, and hands
    // the cursor back with Advance before it asks for more.
    [[nodiscard]] char* RoomEnd() const { return end_; }

    void Put(char c) { *Room(1) = c; ++at_; }
    void Put(std::string_view text) {
        if (text.empty()) return; // an empty view may hold no pointer, which memcpy must not get
        char* at = Room(text.size());
        std::memcpy(at, text.data(), text.size());
        at_ = at + text.size();
    }
    void PutRepeated(char c, std::size_t count) {
        char* at = Room(count);
        std::memset(at, c, count);
        at_ = at + count;
    }

    // Bytes from the start of the string to the cursor.
    [[nodiscard]] std::size_t Position() const { return static_cast<std::size_t>(at_ - out_.data()); }
    // What was written from `position` on.
    [[nodiscard]] std::string_view WrittenSince(std::size_t position) const {
        return {out_.data() + position, Position() - position};
    }
    // Forgets what was written from `position` on, to write it anew. The
    // room made so far stays: a cursor that lives as long as a batch run,
    // cut back after each write-out, grows (and clears) its string once.
    void CutBackTo(std::size_t position) { at_ = out_.data() + position; }

    // Lends the string to a writer that appends to it as a string; the
    // cursor goes on after what that writer appended.
    template <class Append> void AppendToString(Append&& append) {
        out_.resize(Position());
        append(out_);
        at_ = end_ = out_.data() + out_.size();
    }

private:
    // A stretch small enough that clearing it stays a plain loop of stores
    // (from 2 KiB on, the C library clears with a string instruction, which
    // counts as one instruction per byte), and long enough that the string
    // is seldom grown.
    static constexpr std::size_t Stretch = 2000;

    void Grow(std::size_t n) {
        const std::size_t position = Position();
        out_.resize(position + std::max(n, Stretch));
        at_ = out_.data() + position;
        end_ = out_.data() + out_.size();
    }

    std::string& out_;
    char* at_;
    char* end_;
};

// The text that `write` writes through the cursor it is given: for callers
// that want a piece on its own rather than at the end of a longer text.
template <class Write> [[nodiscard]] std::string WrittenText(Write&& write) {
    std::string text;
    {
        OutputCursor cursor(text);
        write(cursor);
    }
    return text;
}

} // namespace report
