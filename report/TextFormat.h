#pragma once
// The command line's formats for people and for spreadsheets; the cells are
// the window's own texts.

#include "FrameReport.h"

#include <QString>

#include <span>

namespace report {

// The device lines, blank, the header lines, blank, "MDH byte: XX", blank,
// then the record table under its captions, columns aligned by display width.
[[nodiscard]] QString TextReport(const FrameReport& report);

// The record table as tab-separated values; a tab or line break inside a cell
// becomes a blank. With a line number, it leads each row in a "line" column.
[[nodiscard]] QString TsvHeading(bool withLineColumn);
[[nodiscard]] QString TsvRow(const RecordRow& row, int lineNumber = 0);
// Any cells as one tab-separated line, ended by a line break.
void AppendTsvLine(QString& out, std::span<const QString> cells);

// Rows under the column captions, tab-separated; for pasting into a spreadsheet.
[[nodiscard]] QString TabSeparated(const QList<RecordRow>& rows);

} // namespace report
