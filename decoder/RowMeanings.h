#pragma once
// What the description table gives a record, worked out at compile time for
// every row and every value n of the row's variable bits: the row's numbers,
// and each description and unit the record can end up with once the pulse
// and function suffixes are added. Describing a record then copies a few
// numbers and points at finished texts (RecordText::Lasting) instead of
// applying the row's rules and joining its texts each time. Each text is
// followed by a NUL and lives as long as the program.

#include "DescriptionTable.h"

#include <cstdint>
#include <string_view>

namespace mbus {

// What a row's value is read as: a number, or a time point of type G (a
// date) or type F (a date with the time of day).
enum class TimePoint : std::uint8_t { None, Date, DateTime };

struct RowMeaning {
    std::int32_t lCode = -1; // the row's number, -1 for the meaning of no row
    std::int32_t dbCode = NoDb;
    double mult = 1;
    double vorlaMult = 1;
    const std::string_view* descriptions = nullptr; // [4 * pulse + function]
    const std::string_view* units = nullptr;        // [pulse]
    TimePoint timePoint = TimePoint::None;
};

// The meaning of the first row of the given kind whose mask fits the byte
// (the VIF, or the first VIFE after 0xFB or 0xFD), for the n the byte's
// variable bits give; the meaning of no row when none fits.
[[nodiscard]] const RowMeaning& MeaningOf(Tested tested, std::uint8_t byte) noexcept;

} // namespace mbus
