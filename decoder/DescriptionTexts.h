#pragma once
// Every description and unit that DescribeVIF can give a record, composed
// once at compile time from the description table: describing a record then
// points at a finished text (RecordText::Lasting) instead of joining one.
// Each text is followed by a NUL and lives as long as the program.

#include <string_view>

namespace mbus {

// rowNumber: the record's lCode, 0 when no row fits. n: the row's variable
// bits, which choose its suffix. pulse: the record reads a pulse multiplier.
// function: the DIF's function field (0..3).
[[nodiscard]] std::string_view DescriptionText(int rowNumber, int n, bool pulse, int function) noexcept;
[[nodiscard]] std::string_view UnitText(int rowNumber, bool pulse) noexcept;

} // namespace mbus
