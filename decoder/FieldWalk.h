#pragma once
// The walk that hands out a frame's fields one by one, each with its name
// and meaning: the head, the records and what follows them (FieldWalk.cpp),
// and the field where a rejected frame fails (RejectedFields.cpp).

#include "RecordFailure.h"

#include <zorvik/CharacterCount.h>
#include <zorvik/FieldMap.h>
#include <zorvik/FrameCheck.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace mbus {

using Bytes = std::span<const std::uint8_t>;

// A field's name and the columns it takes. The decoder's names are its own
// words: their columns are counted while compiling.
struct FieldName {
    consteval FieldName(const char* literal) : text(literal), columns(CharacterCount(literal)) {} // NOLINT: implicit, so that a name is written as its words
    constexpr FieldName(std::string_view name, std::size_t nameColumns) : text(name), columns(nameColumns) {}

    std::string_view text;
    std::size_t columns;
};

// The name of a record's part, given as a template argument so that it is
// copied as a run of a size known when compiling.
template <std::size_t N> struct PartName {
    consteval PartName(const char (&name)[N]) { std::copy_n(name, N, text); } // NOLINT: implicit, from the words
    // Bytes of the name beyond its columns: those of its Cyrillic letters that continue a character.
    [[nodiscard]] consteval std::size_t ExtraBytes() const { return N - 1 - CharacterCount({text, N - 1}); }

    char text[N]; // NOLINT(modernize-avoid-c-arrays): a template argument holds a literal so
};

// The names of a record's parts: "3: VIF", or with the part's number
// "3: DIFE 2". The record's number and the colon are written once per
// record, and each part's name after them.
class PartNames {
public:
    void StartRecord(int index) {
        char* end = Digits(text_.data(), static_cast<std::size_t>(index) + 1);
        end = std::copy_n(": ", 2, end);
        prefix_ = static_cast<std::size_t>(end - text_.data());
    }

    template <PartName part> FieldName Name() { return Named<part>(PutPart<part>()); }
    template <PartName part> FieldName Name(std::size_t number) {
        char* end = PutPart<part>();
        *end++ = ' ';
        return Named<part>(Digits(end, number));
    }

private:
    static constexpr std::size_t MostDigits = 20;
    static constexpr std::size_t LongestPart = 32; // "длина единицы" is 25 bytes

    static char* Digits(char* at, std::size_t n) { return std::to_chars(at, at + MostDigits, n).ptr; }
    // The part's name after the prefix, a copy of a size known when compiling.
    template <PartName part> char* PutPart() {
        static_assert(sizeof(part.text) - 1 <= LongestPart);
        return std::copy_n(part.text, sizeof(part.text) - 1, text_.data() + prefix_);
    }
    // The number, the colon, the blank and the digits take a column a byte.
    template <PartName part> FieldName Named(const char* end) const {
        const std::string_view name(text_.data(), static_cast<std::size_t>(end - text_.data()));
        return {name, name.size() - part.ExtraBytes()};
    }

    // The record's number, ": ", the part's name, a blank and the part's number.
    std::array<char, MostDigits + 2 + LongestPart + 1 + MostDigits> text_{};
    std::size_t prefix_ = 0;
};

// Reads the frame field by field. Each field's name and meaning are written
// into two strings that every field reuses, and handed out at once.
class FieldWalk {
public:
    FieldWalk(Bytes bytes, FieldSink each) : bytes_(bytes), each_(each) {
        meaning_.reserve(MeaningRoom);
    }

    // The head fields that end at or before limit.
    void AddHead(std::size_t limit);

    // The records' bytes as one field, when they are not read one by one.
    void AddRecordArea(std::size_t end, std::string_view meaning) {
        if (end <= FirstRecordOffset) return;
        name_ = "Записи данных";
        Hand(FirstRecordOffset, end - FirstRecordOffset, -1, true, meaning);
    }

    std::size_t AddFillers(std::size_t offset, std::size_t end);
    std::size_t AddRecord(const Block& record, int index);
    std::size_t AddRecords(std::span<const Block> records);
    void AddRest(const TMbusHelper& decoder, std::size_t offset, std::size_t end);
    void AddFailure(const FrameFault& fault);
    void AddRecordFailure(const RecordFailure& failure, std::size_t offset);
    void AddEnd(std::size_t end);

private:
    // Hands out the field named in name_ (which every field sets) with its
    // meaning (meaning_, or a finished text), and empties meaning_ for the next.
    void Hand(std::size_t offset, std::size_t size, int record, bool ownWords, std::string_view meaning,
              const Mismatch* mismatch = nullptr) {
        each_(FieldView{offset, size, name_.text, name_.columns, meaning, record, mismatch, ownWords});
        meaning_.clear();
    }

    // Room that the meanings of nearly every frame fit in, made once, so
    // that the first meanings of a frame do not grow the string step by step.
    static constexpr std::size_t MeaningRoom = 512;

    Bytes bytes_;
    FieldSink each_;
    FieldName name_ = "";
    PartNames partNames_;
    std::string meaning_;
};

// The fields of a frame that FindFrameFault rejects: the head up to the
// fault, and the failing field with what it expected and what it found.
void WalkRejected(Bytes bytes, const FrameFault& fault, FieldSink each);

} // namespace mbus
