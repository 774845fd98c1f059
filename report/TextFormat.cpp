#include "TextFormat.h"

#include "Formatting.h"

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

// A control character's UTF-8 bytes at `at`: 1 for C0 and DEL, 2 for C1
// (C2 80 to C2 9F); 0 for anything else.
std::size_t ControlAt(std::string_view utf8, std::size_t at) {
    const auto b = static_cast<unsigned char>(utf8[at]);
    if (b < 0x20 || b == 0x7F) return 1;
    if (b == 0xC2 && at + 1 < utf8.size()) {
        const auto next = static_cast<unsigned char>(utf8[at + 1]);
        if (next >= 0x80 && next < 0xA0) return 2;
    }
    return 0;
}

// Cells other than ASCII are read eight bytes at a time, a word: for the
// columns they take on a terminal and, free text, for control characters,
// which almost none holds. The bytes a control character can begin with
// are C0, DEL, and 0xC2, which begins U+0080 to U+00BF, C1 among them; a
// cell with none in any word needs no closer look.
//
// For n up to 0x80, (w - n × Lanes) & ~w & Tops is not zero exactly when
// some byte of w is below n: the first such byte borrows into its top bit,
// and no byte before it borrows. w ^ (b × Lanes) turns bytes equal to b into
// zeros, the only bytes below 1.
constexpr std::uint64_t Lanes = 0x0101'0101'0101'0101;
constexpr std::uint64_t Tops = 0x8080'8080'8080'8080;
constexpr std::uint64_t BelowIn(std::uint64_t w, std::uint64_t n) { return (w - n * Lanes) & ~w & Tops; }
// The top bit of each byte of w that may begin a control character.
constexpr std::uint64_t ControlCandidates(std::uint64_t w) {
    return BelowIn(w, 0x20) | BelowIn(w ^ (0x7F * Lanes), 1) | BelowIn(w ^ (0xC2 * Lanes), 1);
}
static_assert(ControlCandidates(0x4142'4344'D09E'D0B1) == 0 && ControlCandidates(0x4142'431F'4546'4748) != 0 &&
              ControlCandidates(0x7F41'4243'4445'4647) != 0 && ControlCandidates(0x4142'4344'4546'47C2) != 0);

// The bytes of a word that continue a character (10xxxxxx: the top bit set,
// the next clear): each lane gives 0 or 1, and the multiplication sums the
// lanes into the top one.
constexpr std::size_t ContinuingBytes(std::uint64_t w) {
    return static_cast<std::size_t>((((w & ~(w << 1) & Tops) >> 7) * Lanes) >> 56);
}
static_assert(ContinuingBytes(0x4142'4344'D09E'D0B1) == 2 && ContinuingBytes(0x2020'2020'2020'2020) == 0);

// What the reading of a cell finds: its width on a terminal (one column per
// code point, a Cyrillic letter included, so its bytes that do not continue
// a character), and whether it may hold a control character.
struct CellScan {
    std::size_t width = 0;
    bool mayHoldControl = false;
};

// Cells are read a word at a time. So that the last word needs no
// byte-by-byte tail, blanks follow the cell in the string without being
// written (the cursor stays): a blank neither continues a character nor is
// a control character.
constexpr std::size_t Word = sizeof(std::uint64_t);

// Gives `each` every word of a cell, the last one filled up with blanks.
template <class Each> void ForEachWord(std::string_view cellThenBlanks, Each&& each) {
    for (std::size_t at = 0; at < cellThenBlanks.size(); at += Word) {
        std::uint64_t word;
        std::memcpy(&word, cellThenBlanks.data() + at, Word);
        each(word);
    }
}

CellScan ScanWords(std::string_view cellThenBlanks) {
    std::size_t continuing = 0;
    std::uint64_t candidates = 0;
    ForEachWord(cellThenBlanks, [&](std::uint64_t word) {
        continuing += ContinuingBytes(word);
        candidates |= ControlCandidates(word);
    });
    return {cellThenBlanks.size() - continuing, candidates != 0};
}

// The cell written since `from`, with the blanks put after it.
CellScan ScanCell(OutputCursor& out, std::size_t from) {
    std::memset(out.Room(Word), ' ', Word);
    return ScanWords(out.WrittenSince(from));
}

// The width alone, for a cell of the decoder's own words, which hold no control character.
std::size_t CellWidth(OutputCursor& out, std::size_t from) {
    std::memset(out.Room(Word), ' ', Word);
    const std::string_view cellThenBlanks = out.WrittenSince(from);
    std::size_t continuing = 0;
    ForEachWord(cellThenBlanks, [&continuing](std::uint64_t word) { continuing += ContinuingBytes(word); });
    return cellThenBlanks.size() - continuing;
}

// The same reading for control characters alone, where the width is not needed.
bool MayHoldControl(std::string_view cellThenBlanks) {
    std::uint64_t candidates = 0;
    ForEachWord(cellThenBlanks, [&candidates](std::uint64_t word) { candidates |= ControlCandidates(word); });
    return candidates != 0;
}

// Rewrites the cell from its first control character on, each one as \xHH;
// gives the width of the cell as it then stands.
std::size_t EscapeControls(OutputCursor& out, std::size_t from, std::string_view cell) {
    std::size_t first = 0;
    while (first < cell.size() && ControlAt(cell, first) == 0) ++first;
    if (first == cell.size()) return ScanCell(out, from).width;
    const std::string tail(cell.substr(first));
    out.CutBackTo(from + first);
    char* at = out.Room(4 * tail.size()); // each byte at most \xHH
    for (std::size_t k = 0; k < tail.size(); ++k) {
        const std::size_t width = ControlAt(tail, k);
        if (width == 0) {
            *at++ = tail[k];
            continue;
        }
        const auto code = static_cast<unsigned char>(tail[k + width - 1]);
        *at++ = '\\';
        *at++ = 'x';
        at = mbus::HexPairAt(at, code);
        k += width - 1;
    }
    out.Advance(at);
    return ScanCell(out, from).width;
}

// Makes the control characters of a foreign cell visible; gives its width.
std::size_t EscapedWidth(OutputCursor& out, std::size_t from) {
    const CellScan cell = ScanCell(out, from);
    return cell.mayHoldControl ? EscapeControls(out, from, out.WrittenSince(from)) : cell.width;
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

void MakeControlsVisible(OutputCursor& out, std::size_t from) {
    std::memset(out.Room(Word), ' ', Word);
    if (MayHoldControl(out.WrittenSince(from))) EscapeControls(out, from, out.WrittenSince(from));
}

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
            std::size_t width = out.Position() - from;
            if (ColumnText[static_cast<std::size_t>(column)] == CellText::Any)
                width = foreign ? EscapedWidth(out, from) : CellWidth(out, from);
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
