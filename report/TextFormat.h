#pragma once
// The command line's formats for people and for spreadsheets; the cells are
// the window's own texts (AppendRecordCells), with their control characters made
// visible (MakeControlsVisible), so that no value from a meter can drive a terminal
// or start a line or a cell of its own. Both write UTF-8 straight onto the
// end of the output, cell by cell, with no text object per cell.

#include "FrameReport.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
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

    // Where a cell ends in cells_, and how many columns of a terminal it takes.
    struct CellEnd {
        std::uint32_t at;
        std::uint32_t width;
    };

private:
    // Writes the cells of the captions and of every record into cells_, one
    // after the other, and where each ends into ends_.
    void CollectCells(const mbus::TMbusHelper& decoder);

    CellStyle style_;
    std::string cells_;
    std::vector<CellEnd> cellEnds_; // one per cell, captions first
};

// The record table as tab-separated values. Columns of the caller's own may
// come first: "file", "line", and "byte", "time" and "id" in the heading,
// and in each row `lead`, their cells each followed by a tab
// ("a.txt\t3\t120\t03:04:05\t12345678\t").
[[nodiscard]] std::string TsvHeading(bool withFileColumn, bool withLineColumn, bool withByteColumn);
void AppendTsvRows(std::string& text, const mbus::TMbusHelper& decoder, const CellStyle& style,
                   std::string_view lead = {});

// Rows under the column captions, tab-separated; for pasting into a spreadsheet.
[[nodiscard]] QString TabSeparated(const QList<RecordRow>& rows);

} // namespace report
