#pragma once
// The record table as comma-separated values for spreadsheets, as RFC 4180
// writes them: the column captions first, CR LF after every record, and a
// field that holds a comma, a quote or a line break in quotes, its quotes
// doubled. Cells follow the regional settings as the table does, so that a
// decimal comma is quoted rather than taken for a separator.

#include "FrameReport.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace report {

// One record: the fields joined by commas, quoted where they need it, and CR LF.
[[nodiscard]] QString CsvRecord(const QStringList& fields);

// The captions and one record per row.
[[nodiscard]] QString CsvTable(const QList<RecordRow>& rows);

} // namespace report
