#include "TextFormat.h"

#include "Formatting.h"
#include "ShownText.h"

#include <zorvik/CharacterCount.h>

#include <algorithm>
#include <numeric>
#include <cstdint>
#include <cstring>

namespace report {
namespace {

// What a column's cells may hold, as far as their width on a terminal goes.
// Which cells may hold control characters, the cells say themselves (foreign).
enum class CellText : std::uint8_t {
    Ascii, // digits, hex digits and names: one column of a terminal per byte
    Any,   // any UTF-8: words, units, the regional decimal point, the meter's text
};
constexpr std::array<CellText, ColumnCount> ColumnText = [] {
    std::array<CellText, ColumnCount> text{};
    text.fill(CellText::Ascii);
    for (const int column : {6, 7, 8, 9, QuantityColumn, StandardValueColumn}) // Val*Mult to Mult, and the standard's
        text[static_cast<std::size_t>(column)] = CellText::Any;
    return text;
}();

bool IsLineOrTab(char c) { return c == '\t' || c == '\r' || c == '\n'; }

// A blank for each tab and line break written since `from`.
void BlankLinesAndTabs(std::string& out, std::size_t from) {
    std::replace_if(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), IsLineOrTab, ' ');
}

// The columns' widths and where a row's cells end in the text report's cell buffer.
using CellEnd = TextReportWriter::CellEnd;

// The caption row in UTF-8, as the first row of every table's cells, made once.
struct CaptionRow {
    std::string cells;
    std::array<CellEnd, ColumnCount> ends{};

    [[nodiscard]] std::string_view Caption(std::size_t column) const {
        const std::uint32_t begin = column == 0 ? 0 : ends[column - 1].at;
        return std::string_view(cells).substr(begin, ends[column].at - begin);
    }
};

const CaptionRow& Captions() {
    static const CaptionRow captions = [] {
        CaptionRow row;
        for (std::size_t c = 0; c < ColumnCount; ++c) {
            const std::u16string_view caption = ColumnCaptions[c];
            const QString text = QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size()));
            row.cells += text.toStdString();
            row.ends[c] = {static_cast<std::uint32_t>(row.cells.size()), static_cast<std::uint32_t>(text.size())};
        }
        return row;
    }();
    return captions;
}

// The table's fast path. Cells are short, and so are the blanks after them:
// both are copied in pieces of 16 bytes, which the compiler turns into one
// load and store each, with no call; the first piece is copied whatever the
// size, the one test for most cells being whether a second is needed. A
// piece runs past the end into room that what follows writes over; the
// cells end in a Piece of spare bytes, so that no piece reads past them.
constexpr std::size_t Piece = 16;
constexpr char Blanks[Piece + 1] = "                ";

char* CopyInPieces(char* at, const char* from, std::size_t size) {
    std::size_t k = 0;
    do std::memcpy(at + k, from + k, Piece);
    while ((k += Piece) < size);
    return at + size;
}

char* PutBlanks(char* at, std::size_t count) {
    std::size_t k = 0;
    do std::memcpy(at + k, Blanks, Piece);
    while ((k += Piece) < count);
    return at + count;
}

} // namespace

void TextReportWriter::CollectCells(const mbus::TMbusHelper& decoder) {
    const CaptionRow& captions = Captions();
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    cells_ = captions.cells;
    // Sized at once, and each cell's end written through a pointer in a local, with no test for room.
    cellEnds_.resize((blocks.size() + 1) * ColumnCount);
    CellEnd* end = std::copy(captions.ends.begin(), captions.ends.end(), cellEnds_.data());
    OutputCursor out(cells_);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        AppendRecordCells(out, static_cast<int>(k), blocks[k], style_, [&](int column, std::size_t from, bool foreign) {
            if (foreign) MakeControlsVisible(out, from);
            std::size_t width = out.Position() - from;
            if (ColumnText[static_cast<std::size_t>(column)] == CellText::Any)
                width = mbus::CharacterCount(out.WrittenSince(from));
            *end++ = {static_cast<std::uint32_t>(out.Position()), static_cast<std::uint32_t>(width)};
        });
    }
    out.PutRepeated('\0', Piece); // read, never written out (CopyInPieces)
}

void TextReportWriter::Append(std::string& text, const mbus::TMbusHelper& decoder) {
    CollectCells(decoder);
    const std::size_t rows = cellEnds_.size() / ColumnCount;
    const auto rowCells = [this](std::size_t row) { return std::span(cellEnds_).subspan(row * ColumnCount, ColumnCount); };
    // How far each column's start is from the next's: its widest cell and two blanks.
    std::array<std::uint32_t, ColumnCount> spans{};
    for (std::size_t r = 0; r < rows; ++r) {
        const std::span<const CellEnd> cells = rowCells(r);
        for (std::size_t c = 0; c < ColumnCount; ++c) spans[c] = std::max(spans[c], cells[c].width + 2);
    }
    // The most blanks a row takes: a span for each column but the last.
    const std::size_t mostBlanks = std::accumulate(spans.begin(), spans.end() - 1, std::size_t{0});

    OutputCursor out(text);
    AppendDeviceLines(out, decoder);
    out.Put('\n');
    AppendHeaderLines(out, decoder.VData().Header);
    out.Put("\nMDH byte: ");
    const std::uint8_t mdh = decoder.MDH();
    AppendHexRun(out, {&mdh, 1});
    out.Put("\n\n");

    const char* const cellText = cells_.data(); // in a local: the stores of text could change any member
    std::uint32_t begin = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        const std::span<const CellEnd> cells = rowCells(r);
        char* at = out.Room(cells.back().at - begin + mostBlanks + 1 + Piece);
        for (std::size_t c = 0; c + 1 < ColumnCount; ++c) {
            at = CopyInPieces(at, cellText + begin, cells[c].at - begin);
            at = PutBlanks(at, spans[c] - cells[c].width);
            begin = cells[c].at;
        }
        at = CopyInPieces(at, cellText + begin, cells.back().at - begin);
        begin = cells.back().at;
        *at++ = '\n';
        out.Advance(at);
    }
}

std::string TsvHeading(bool withFileColumn, bool withLineColumn, bool withByteColumn) {
    std::string heading = withFileColumn ? "file\t" : "";
    if (withLineColumn) heading += "line\t";
    if (withByteColumn) heading += "byte\ttime\tid\t";
    for (std::size_t c = 0; c < ColumnCount; ++c)
        heading.append(Captions().Caption(c)).append(1, c + 1 < ColumnCount ? '\t' : '\n');
    return heading;
}

void AppendTsvRows(std::string& text, const mbus::TMbusHelper& decoder, const CellStyle& style,
                   std::string_view lead) {
    OutputCursor out(text);
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        out.Put(lead);
        AppendRecordCells(out, static_cast<int>(k), blocks[k], style, [&out](int column, std::size_t from, bool foreign) {
            if (foreign) MakeControlsVisible(out, from);
            out.Put(column + 1 < ColumnCount ? '\t' : '\n');
        });
    }
}

QString TabSeparated(const QList<RecordRow>& rows) {
    std::string text = TsvHeading(false, false, false);
    for (const RecordRow& row : rows) {
        for (int c = 0; c < ColumnCount; ++c) {
            const std::size_t from = text.size();
            text += row[static_cast<std::size_t>(c)].toStdString();
            BlankLinesAndTabs(text, from);
            text += c + 1 < ColumnCount ? '\t' : '\n';
        }
    }
    return QString::fromStdString(text);
}

} // namespace report
