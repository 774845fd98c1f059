#pragma once
// zorvik-decode's "explain" format: every field of the frame on its own line,
// in columns: offset, the field's bytes in hex, its name and what it means.

#include "FieldMap.h"

#include <QString>

#include <cstdint>
#include <span>

namespace report {

// bytes: the bytes the map was made of. A rejected frame's failing field is
// its last line, its meaning saying what was expected and what was found.
[[nodiscard]] QString ExplainText(const mbus::FieldMap& map, std::span<const std::uint8_t> bytes);

} // namespace report
