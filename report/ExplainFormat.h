#pragma once
// zorvik-decode's "explain" format: every field of the frame on its own line,
// in columns: offset, the field's bytes in hex, its name and what it means.

#include "OutputCursor.h"

#include <zorvik/FieldMap.h>

#include <QLocale>
#include <QString>

#include <cstdint>
#include <span>
#include <string>

namespace report {

// A field's meaning as the tool shows it: the failing field of a rejected
// frame begins with "ОШИБКА: ".
[[nodiscard]] QString FieldMeaningText(const mbus::Field& field);
// The same for the window, its numbers with the decimal mark of the regional
// settings as the record table writes them ("21,49 гр.С"); explain and JSON
// stay with the point.
[[nodiscard]] QString FieldMeaningText(const mbus::Field& field, const QLocale& locale);

// The line under the dump box for the byte at an offset, counted from 0 as
// everywhere: "смещение 60 (от 0) из 121 · 7: данные — значение 21,49 гр.С
// (2149 × 0,01)"; a byte outside every field (after a rejected frame's
// failure) is "не разобран".
[[nodiscard]] QString PointedByteText(int offset, int bytesRead, const mbus::Field* field,
                                      const QLocale& locale = QLocale());

// Appends the explanation in UTF-8, one line a field, in one walk of the
// field map. bytes and accepted: as WalkFields takes them. A rejected frame's
// failing field is its last line, its meaning saying what was expected and
// what was found. Control characters from the frame (in a plain-text unit or
// a text value) are written as \xNN, so that no meter can drive the terminal.
void AppendExplainText(OutputCursor& out, std::span<const std::uint8_t> bytes, const mbus::TMbusHelper* accepted);

} // namespace report
