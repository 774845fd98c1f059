#pragma once
// Every byte of a meter's answer, field by field, with what it means in plain
// Russian words: the frame's own fields, the fixed header, each part of each
// data record, the MDH or manufacturer data, checksum and stop byte.

#include <zorvik/MBus.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace mbus {

// What a rejected frame has where the decoder looked, and what it should have.
struct Mismatch {
    std::string expected; // "68", "не меньше 0F"
    std::string found;    // "10", "нет байта"
};

struct Field {
    std::size_t offset = 0; // 0-based place in the frame
    std::size_t size = 0;   // 0 only for a failing byte that the bytes do not reach
    std::string name;
    std::string meaning;
    int record = -1; // 0-based index of the data record the field belongs to, -1 for the frame's own
    std::optional<Mismatch> mismatch; // on the field that made the decoder reject the frame
};

// The fields in frame order. For an accepted frame every byte lies in exactly
// one field; for a rejected one the fields read before the failure come
// first and the failing field last.
struct FieldMap {
    std::vector<Field> fields;
    bool accepted = false;
};

// The fields of bytes, which a decoder of its own reads first.
[[nodiscard]] FieldMap ExplainFrame(std::span<const std::uint8_t> bytes);

// bytes: what was handed to AnswerFromSlave. accepted: the decoder that
// accepted them, or nullptr when AnswerFromSlave threw.
[[nodiscard]] FieldMap ExplainFrame(std::span<const std::uint8_t> bytes, const TMbusHelper* accepted);

// A field as WalkFields hands it out: its texts last only until the next
// field, so that none is copied.
struct FieldView {
    std::size_t offset = 0;
    std::size_t size = 0;
    std::string_view name;
    std::size_t nameColumns = 0; // CharacterCount(name), known without counting: the names are the decoder's own
    std::string_view meaning;
    int record = -1;
    const Mismatch* mismatch = nullptr;
    // The meaning, like every name, is this program's own words (its tables'
    // texts and units among them), numbers and hex digits only, none of the
    // frame's or a caller's texts (text values and units in the frame, units
    // a description hook set, manufacturer letters, the decoder's messages):
    // it holds no quote, backslash or control character, so JSON may copy it
    // as it is.
    bool ownWords = false;
};

// The caller's function that takes each field, by reference: unlike a
// std::function it neither copies nor wraps the function, so that handing
// out a field, which a frame does some eighty times, is one indirect call.
// It refers to the function it was made from, which must outlive it.
class FieldSink {
public:
    template <class Take>
        requires(!std::is_same_v<std::remove_cvref_t<Take>, FieldSink> && std::is_invocable_v<Take&, const FieldView&>)
    FieldSink(Take&& take) noexcept // NOLINT: implicit, so that a lambda is passed as it is
        : function_(std::addressof(take)), call_([](void* function, const FieldView& field) {
              (*static_cast<std::remove_reference_t<Take>*>(function))(field);
          }) {}

    void operator()(const FieldView& field) const { call_(function_, field); }

private:
    void* function_;
    void (*call_)(void*, const FieldView&);
};

// The fields of ExplainFrame, each handed to `each` in frame order as it is
// read, for a caller that writes them out at once rather than keeping them.
// Returns whether the frame was accepted (FieldMap::accepted).
bool WalkFields(std::span<const std::uint8_t> bytes, const TMbusHelper* accepted, FieldSink each);

// The bytes of the field at offset with size that the bytes reach: none for
// a failing byte past their end.
[[nodiscard]] inline std::span<const std::uint8_t> FieldBytes(std::span<const std::uint8_t> bytes, std::size_t offset,
                                                            std::size_t size) {
    if (offset >= bytes.size()) return {};
    return bytes.subspan(offset, std::min(size, bytes.size() - offset));
}

// The field's bytes as "04 FB 0C".
[[nodiscard]] std::string FieldHex(std::span<const std::uint8_t> bytes, const Field& field);

} // namespace mbus
