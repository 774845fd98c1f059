#pragma once
// Texts from outside (a meter's text values, a log's tokens) made fit to
// show: 8-bit bytes read as the Russian code page, control characters made
// visible.

#include "OutputCursor.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>

namespace report {

// Each byte as the character of Windows-1251, the 8-bit code page of
// Russian-language desktops, appended as UTF-8.
void AppendWindows1251(OutputCursor& out, std::string_view bytes);
void AppendWindows1251(std::string& out, std::string_view bytes);

// The text with each control character (U+0000 to U+001F, U+007F to U+009F)
// written as a visible \xHH, so that a text value from a meter or a bad token
// can neither drive a terminal nor break a line or a cell; other characters,
// the backslash among them, stay as they are.
[[nodiscard]] QString VisibleControls(QStringView text);
// The same for UTF-8 text, appended as it is read: U+0080 to U+009F are the
// two bytes C2 80 to C2 9F.
void AppendVisibleControls(OutputCursor& out, std::string_view utf8);
// The same for what was written since `from` (a Position of the cursor).
void MakeControlsVisible(OutputCursor& out, std::size_t from);

} // namespace report
