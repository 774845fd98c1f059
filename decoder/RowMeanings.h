#pragma once
// What the description table gives a record, worked out at compile time for
// every row and every value n of the row's variable bits: the row's numbers,
// and each description and unit the record can end up with once the pulse
// and function suffixes are added. Describing a record then copies a few
// numbers and points at finished texts (RecordText::Lasting) instead of
// applying the row's rules and joining its texts each time. Each text is
// followed by a NUL and lives as long as the program.

#include "DescriptionTable.h"

#include <array>
#include <cstddef>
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

// How many values n a row tells apart.
constexpr int NCount(const DescriptionRow& row) { return 1 << row.mask.Width('n'); }

// The meanings: no row's, then each row's for n = 0, 1, ...
consteval std::size_t CountMeanings() {
    std::size_t count = 1;
    for (const DescriptionRow& row : DescriptionRows) count += static_cast<std::size_t>(NCount(row));
    return count;
}
inline constexpr std::size_t MeaningCount = CountMeanings();
extern const std::array<RowMeaning, MeaningCount> AllRowMeanings;

// For each kind of tested byte and each value of it, the index in AllRowMeanings
// of the meaning of the first row of that kind whose mask fits the byte, for
// the n its variable bits give; 0 (no row's meaning) when none fits.
extern const std::array<std::array<std::uint16_t, 256>, 3> MeaningIndicesBy;

// The meaning of the tested byte (the VIF, or the first VIFE after 0xFB or
// 0xFD): one look-up, as every record needs one.
[[nodiscard]] inline const RowMeaning& MeaningOf(Tested tested, std::uint8_t byte) noexcept {
    return AllRowMeanings[MeaningIndicesBy[static_cast<std::size_t>(tested)][byte]];
}

} // namespace mbus
