#pragma once
// The command line's formats for people and for spreadsheets; the cells are
// the window's own texts, with their control characters made visible
// (VisibleControls), so that no value from a meter can drive a terminal or
// start a line or a cell of its own.

#include "FrameReport.h"

#include <QString>

namespace report {

// The device lines, blank, the header lines, blank, "MDH byte: XX", blank,
// then the record table under its captions, columns aligned by display width.
[[nodiscard]] QString TextReport(const FrameReport& report);

// The record table as tab-separated values. Columns of the caller's own may
// come first: their captions, and in each row `lead`, the cells each
// followed by a tab ("a.txt\t3\t").
[[nodiscard]] QString TsvHeading(const QStringList& leadingCaptions = {});
[[nodiscard]] QString TsvRow(const RecordRow& row, QStringView lead = {});

// Rows under the column captions, tab-separated; for pasting into a spreadsheet.
[[nodiscard]] QString TabSeparated(const QList<RecordRow>& rows);

} // namespace report
