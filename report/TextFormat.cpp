#include "TextFormat.h"

#include "Formatting.h"

#include <algorithm>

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

// Columns a text takes on a terminal: one per code point, a Cyrillic letter
// included, so the UTF-8 bytes that do not continue a character.
std::size_t DisplayWidth(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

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

std::size_t FirstControl(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size(); ++at)
        if (MayBeginControl[static_cast<unsigned char>(utf8[at])] && ControlAt(utf8, at) != 0) return at;
    return utf8.size();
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
        for (int c = 0; c < ColumnCount; ++c) {
            const std::size_t from = out.Position();
            AppendCell(out, c, static_cast<int>(k), blocks[k], style_);
            if (FreeText[static_cast<std::size_t>(c)]) MakeControlsVisible(out, from);
            ended(from, Ascii[static_cast<std::size_t>(c)]);
        }
    }
}

void TextReportWriter::Append(std::string& text, const mbus::TMbusHelper& decoder) {
    CollectCells(decoder);
    std::array<std::size_t, ColumnCount> widths{};
    for (std::size_t n = 0; n < cellEnds_.size(); ++n)
        widths[n % ColumnCount] = std::max<std::size_t>(widths[n % ColumnCount], cellEnds_[n].width);

    OutputCursor out(text);
    AppendDeviceLines(out, decoder);
    out.Put('\n');
    AppendHeaderLines(out, decoder.VData().Header);
    out.Put("\nMDH byte: ");
    const std::uint8_t mdh = decoder.MDH();
    AppendHexRun(out, {&mdh, 1});
    out.Put("\n\n");

    std::uint32_t begin = 0;
    for (std::size_t n = 0; n < cellEnds_.size(); ++n) {
        const CellEnd end = cellEnds_[n];
        out.Put(std::string_view(cells_).substr(begin, end.at - begin));
        begin = end.at;
        const std::size_t column = n % ColumnCount;
        if (column + 1 < ColumnCount) out.PutRepeated(' ', widths[column] - end.width + 2);
        else out.Put('\n');
    }
}

std::string TsvHeading(bool withFileColumn, bool withLineColumn) {
    std::string heading = withFileColumn ? "file\t" : "";
    if (withLineColumn) heading += "line\t";
    for (int c = 0; c < ColumnCount; ++c) heading.append(Caption(c)).append(1, c + 1 < ColumnCount ? '\t' : '\n');
    return heading;
}

void AppendTsvRows(std::string& text, const mbus::TMbusHelper& decoder, const CellStyle& style,
                   std::string_view lead) {
    OutputCursor out(text);
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        out.Put(lead);
        for (int c = 0; c < ColumnCount; ++c) {
            const std::size_t from = out.Position();
            AppendCell(out, c, static_cast<int>(k), blocks[k], style);
            if (FreeText[static_cast<std::size_t>(c)]) MakeControlsVisible(out, from);
            out.Put(c + 1 < ColumnCount ? '\t' : '\n');
        }
    }
}

QString TabSeparated(const QList<RecordRow>& rows) {
    std::string text = TsvHeading(false, false);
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
