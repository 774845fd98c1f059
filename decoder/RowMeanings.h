#pragma once
// What the description table gives a record, worked out at compile time for
// every row and every value n of the row's variable bits: the row's numbers,
// and each description and unit the record can end up with once the pulse
// and function suffixes are added. Describing a record then copies a few
// numbers and points at finished texts (RecordText::Lasting) instead of
// applying the row's rules and joining its texts each time. Each text is
// followed by a NUL and lives as long as the program.

#include <cstdint>
#include <string_view>

namespace mbus {

struct RowMeaning {
    std::int32_t lCode = -1; // the row's number, -1 for the meaning of no row
    std::int32_t dbCode = 100;
    double mult = 1;
    double vorlaMult = 1;
    const std::string_view* descriptions = nullptr; // [4 * pulse + function]
    const std::string_view* units = nullptr;        // [pulse]
};

// rowNumber: the number of the row that fits (its lCode), 0 when none does.
// n: the row's variable bits.
[[nodiscard]] const RowMeaning& MeaningOf(int rowNumber, int n) noexcept;

} // namespace mbus
