#include "TextFormat.h"

#include "Formatting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace report {
namespace {

// The columns whose text comes from the frame or the description table and
// may hold a tab or a line break; the others are digits and names.
constexpr std::array<bool, ColumnCount> FreeText = {false, false, false, false, false, false, true, true,
                                                   true,  false, false, false, false, false, false};

std::string_view Caption(int column) {
    // The captions in UTF-8, converted once.
    static const std::array<std::string, ColumnCount> captions = [] {
        std::array<std::string, ColumnCount> utf8;
        for (int c = 0; c < ColumnCount; ++c) {
            const std::u16string_view caption = ColumnCaptions[static_cast<std::size_t>(c)];
            utf8[static_cast<std::size_t>(c)] =
                QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size())).toStdString();
        }
        return utf8;
    }();
    return captions[static_cast<std::size_t>(column)];
}

// The columns that hold nothing but ASCII (digits, hex digits, names), whose
// display width is their size in bytes.
constexpr std::array<bool, ColumnCount> Ascii = {true,  true,  true,  true, true, true, false, false,
                                                 false, false, true,  true, true, true, true};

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

// The bytes a control character can begin with: C0, DEL, and 0xC2, which
// begins U+0080 to U+00BF, C1 among them. Text is searched for these first,
// one look-up per byte, since almost no text holds a control character.
constexpr std::array<bool, 256> MayBeginControl = [] {
    std::array<bool, 256> may{};
    for (int b = 0; b < 0x20; ++b) may[static_cast<std::size_t>(b)] = true;
    may[0x7F] = may[0xC2] = true;
    return may;
}();

// Whether any of eight bytes may begin a control character, all tested at
// once. For n up to 0x80, (w - n × Lanes) & ~w & Tops is not zero exactly
// when some byte of w is below n: the first such byte borrows into its top
// bit, and no byte before it borrows. w ^ (b × Lanes) turns bytes equal to b
// into zeros, the only bytes below 1.
constexpr std::uint64_t Lanes = 0x0101'0101'0101'0101;
constexpr std::uint64_t Tops = 0x8080'8080'8080'8080;
constexpr std::uint64_t BelowIn(std::uint64_t w, std::uint64_t n) { return (w - n * Lanes) & ~w & Tops; }
constexpr bool MayHoldControl(std::uint64_t w) {
    return (BelowIn(w, 0x20) | BelowIn(w ^ (0x7F * Lanes), 1) | BelowIn(w ^ (0xC2 * Lanes), 1)) != 0;
}
static_assert(!MayHoldControl(0x4142'4344'D09E'D0B1) && MayHoldControl(0x4142'431F'4546'4748) &&
              MayHoldControl(0x7F41'4243'4445'4647) && MayHoldControl(0x4142'4344'4546'47C2));

// Columns a text takes on a terminal: one per code point, a Cyrillic letter
// included, so the UTF-8 bytes that do not continue a character. Continuing
// bytes (10xxxxxx: the top bit set, the next clear) are counted eight at a
// time: each lane of the word gives 0 or 1, and the multiplication sums the
// lanes into the top one.
std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t continuing = 0;
    std::size_t at = 0;
    for (std::uint64_t word; at + sizeof word <= utf8.size(); at += sizeof word) {
        std::memcpy(&word, utf8.data() + at, sizeof word);
        continuing += static_cast<std::size_t>((((word & ~(word << 1) & Tops) >> 7) * Lanes) >> 56);
    }
    for (; at < utf8.size(); ++at) continuing += (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80 ? 1 : 0;
    return utf8.size() - continuing;
}

std::size_t FirstControl(std::string_view utf8) {
    std::size_t at = 0;
    // Whole words without a candidate are passed over; a control character
    // that starts in one word and ends in the next starts with 0xC2, which
    // stops the skipping.
    for (std::uint64_t word; at + sizeof word <= utf8.size(); at += sizeof word) {
        std::memcpy(&word, utf8.data() + at, sizeof word);
        if (MayHoldControl(word)) break;
    }
    for (; at < utf8.size(); ++at)
        if (MayBeginControl[static_cast<unsigned char>(utf8[at])] && ControlAt(utf8, at) != 0) return at;
    return utf8.size();
}

// The table's fast path. Cells are short, and so are the blanks after them:
// both are copied in pieces of 16 bytes, which the compiler turns into one
// load and store each, with no call. The last piece runs past the end into
// room that what follows writes over; the cells end in a Piece of spare
// bytes, so that no piece reads past them.
constexpr std::size_t Piece = 16;
constexpr char Blanks[Piece + 1] = "                ";

char* CopyInPieces(char* at, const char* from, std::size_t size) {
    for (std::size_t k = 0; k < size; k += Piece) std::memcpy(at + k, from + k, Piece);
    return at + size;
}

char* PutBlanks(char* at, std::size_t count) {
    for (std::size_t k = 0; k < count; k += Piece) std::memcpy(at + k, Blanks, Piece);
    return at + count;
}

} // namespace

void MakeControlsVisible(OutputCursor& out, std::size_t from) {
    const std::string_view written = out.WrittenSince(from);
    const std::size_t first = FirstControl(written);
    if (first == written.size()) return;
    const std::string tail(written.substr(first));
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
        *at++ = HexDigits[code >> 4];
        *at++ = HexDigits[code & 15];
        k += width - 1;
    }
    out.Advance(at);
}

void TextReportWriter::CollectCells(const mbus::TMbusHelper& decoder) {
    cells_.clear();
    cellEnds_.clear();
    OutputCursor out(cells_);
    const auto ended = [this, &out](std::size_t from, bool ascii) {
        const std::string_view cell = out.WrittenSince(from);
        cellEnds_.push_back({static_cast<std::uint32_t>(out.Position()),
                             static_cast<std::uint32_t>(ascii ? cell.size() : DisplayWidth(cell))});
    };
    for (int c = 0; c < ColumnCount; ++c) {
        const std::size_t from = out.Position();
        out.Put(Caption(c));
        ended(from, false);
    }
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        AppendRecordCells(out, static_cast<int>(k), blocks[k], style_, [&](int column, std::size_t from) {
            if (FreeText[static_cast<std::size_t>(column)]) MakeControlsVisible(out, from);
            ended(from, Ascii[static_cast<std::size_t>(column)]);
        });
    }
    out.PutRepeated('\0', Piece); // read, never written out (CopyInPieces)
}

void TextReportWriter::Append(std::string& text, const mbus::TMbusHelper& decoder) {
    CollectCells(decoder);
    const std::size_t rows = cellEnds_.size() / ColumnCount;
    const auto rowCells = [this](std::size_t row) { return std::span(cellEnds_).subspan(row * ColumnCount, ColumnCount); };
    std::array<std::size_t, ColumnCount> widths{};
    for (std::size_t r = 0; r < rows; ++r) {
        const std::span<const CellEnd> cells = rowCells(r);
        for (std::size_t c = 0; c < ColumnCount; ++c) widths[c] = std::max<std::size_t>(widths[c], cells[c].width);
    }
    // The most blanks a row takes: a column's width and two, but after the last column.
    std::size_t mostBlanks = 0;
    for (std::size_t c = 0; c + 1 < ColumnCount; ++c) mostBlanks += widths[c] + 2;

    OutputCursor out(text);
    AppendDeviceLines(out, decoder);
    out.Put('\n');
    AppendHeaderLines(out, decoder.VData().Header);
    out.Put("\nMDH byte: ");
    const std::uint8_t mdh = decoder.MDH();
    AppendHexRun(out, {&mdh, 1});
    out.Put("\n\n");

    std::uint32_t begin = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        const std::span<const CellEnd> cells = rowCells(r);
        char* at = out.Room(cells.back().at - begin + mostBlanks + 1 + Piece);
        for (std::size_t c = 0; c < ColumnCount; ++c) {
            at = CopyInPieces(at, cells_.data() + begin, cells[c].at - begin);
            begin = cells[c].at;
            if (c + 1 < ColumnCount) at = PutBlanks(at, widths[c] - cells[c].width + 2);
        }
        *at++ = '\n';
        out.Advance(at);
    }
}

std::string TsvHeading(bool withFileColumn, bool withLineColumn, bool withByteColumn) {
    std::string heading = withFileColumn ? "file\t" : "";
    if (withLineColumn) heading += "line\t";
    if (withByteColumn) heading += "byte\t";
    for (int c = 0; c < ColumnCount; ++c) heading.append(Caption(c)).append(1, c + 1 < ColumnCount ? '\t' : '\n');
    return heading;
}

void AppendTsvRows(std::string& text, const mbus::TMbusHelper& decoder, const CellStyle& style,
                   std::string_view lead) {
    OutputCursor out(text);
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        out.Put(lead);
        AppendRecordCells(out, static_cast<int>(k), blocks[k], style, [&out](int column, std::size_t from) {
            if (FreeText[static_cast<std::size_t>(column)]) MakeControlsVisible(out, from);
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
