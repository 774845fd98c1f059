#pragma once
// The command line's formats for people and for spreadsheets; the cells are
// the window's own texts (AppendCell). Both write UTF-8 straight onto the end
// of the output, cell by cell, with no text object per cell.

#include "FrameReport.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace report {

// The device lines, blank, the header lines, blank, "MDH byte: XX", blank,
// then the record table under its captions, columns aligned by display
// width. Keeps its cell buffer from frame to frame, so that a batch of
// frames does not allocate for each.
class TextReportWriter {
public:
    explicit TextReportWriter(const QLocale& locale) : style_(locale) {}
    void Append(std::string& out, const mbus::TMbusHelper& decoder);

private:
    // Writes the cells of the captions and of every record into cells_, one
    // after the other, and where each ends into ends_.
    void CollectCells(const mbus::TMbusHelper& decoder);

    CellStyle style_;
    std::string cells_;
    std::vector<std::uint32_t> ends_;    // where each cell ends in cells_
    std::vector<std::size_t> widths_;    // each cell's display width
};

// The record table as tab-separated values; a tab or line break inside a cell
// becomes a blank. With a line number, it leads each row in a "line" column.
[[nodiscard]] std::string TsvHeading(bool withLineColumn);
void AppendTsvRows(std::string& out, const mbus::TMbusHelper& decoder, const CellStyle& style, int lineNumber = 0);

// Rows under the column captions, tab-separated; for pasting into a spreadsheet.
[[nodiscard]] QString TabSeparated(const QList<RecordRow>& rows);

} // namespace report
