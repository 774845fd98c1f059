#pragma once
// zorvik-decode's "explain" format: every field of the frame on its own line,
// in columns: offset, the field's bytes in hex, its name and what it means.

#include "FieldMap.h"

#include <QString>

#include <cstdint>
#include <span>

namespace report {

// A field's meaning as the tool shows it: the failing field of a rejected
// frame begins with "ОШИБКА: ".
[[nodiscard]] QString FieldMeaningText(const mbus::Field& field);

// The line under the dump box for the byte at a 0-based offset, counted from
// 1 as the record table's tips count: "байт 61 из 121 · 7: данные — значение
// 21.49 гр.С (2149 × 0.01)"; a byte outside every field (after a rejected
// frame's failure) is "не разобран".
[[nodiscard]] QString PointedByteText(int offset, int bytesRead, const mbus::Field* field);

// bytes: the bytes the map was made of. A rejected frame's failing field is
// its last line, its meaning saying what was expected and what was found.
// Control characters from the frame (in a plain-text unit or a text value)
// are written as \xNN, so that no meter can drive the terminal.
[[nodiscard]] QString ExplainText(const mbus::FieldMap& map, std::span<const std::uint8_t> bytes);

} // namespace report
