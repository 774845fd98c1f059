#pragma once
// The walk that hands out a frame's fields one by one, each with its name
// and meaning: the head, the records and what follows them (FieldWalk.cpp),
// and the field where a rejected frame fails (RejectedFields.cpp).

#include "RecordFailure.h"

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

    template <std::size_t N> std::string_view Name(const char (&part)[N]) { return View(PutPart(part)); }
    template <std::size_t N> std::string_view Name(const char (&part)[N], std::size_t number) {
        char* end = PutPart(part);
        *end++ = ' ';
        return View(Digits(end, number));
    }

private:
    static constexpr std::size_t MostDigits = 20;
    static constexpr std::size_t LongestPart = 32; // "длина единицы" is 25 bytes

    static char* Digits(char* at, std::size_t n) { return std::to_chars(at, at + MostDigits, n).ptr; }
    // The part's name after the prefix, a copy of a size known when compiling.
    template <std::size_t N> char* PutPart(const char (&part)[N]) {
        static_assert(N - 1 <= LongestPart);
        return std::copy_n(part, N - 1, text_.data() + prefix_);
    }
    std::string_view View(const char* end) const {
        return {text_.data(), static_cast<std::size_t>(end - text_.data())};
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
        each_(FieldView{offset, size, name_, meaning, record, mismatch, ownWords});
        meaning_.clear();
    }

    // Room that the meanings of nearly every frame fit in, made once, so
    // that the first meanings of a frame do not grow the string step by step.
    static constexpr std::size_t MeaningRoom = 512;

    Bytes bytes_;
    FieldSink each_;
    std::string_view name_;
    PartNames partNames_;
    std::string meaning_;
};

// The fields of a frame that FindFrameFault rejects: the head up to the
// fault, and the failing field with what it expected and what it found.
void WalkRejected(Bytes bytes, const FrameFault& fault, FieldSink each);

} // namespace mbus
