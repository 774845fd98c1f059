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

} // namespace

void MakeControlsVisible(std::string& utf8, std::size_t from) {
    std::size_t first = from;
    while (first < utf8.size() && ControlAt(utf8, first) == 0) ++first;
    if (first == utf8.size()) return;
    std::string tail;
    for (std::size_t at = first; at < utf8.size(); ++at) {
        const std::size_t width = ControlAt(utf8, at);
        if (width == 0) {
            tail += utf8[at];
            continue;
        }
        const auto code = static_cast<unsigned char>(utf8[at + width - 1]);
        tail += {'\\', 'x', HexDigits[code >> 4], HexDigits[code & 15]};
        at += width - 1;
    }
    utf8.resize(first);
    utf8 += tail;
}

void TextReportWriter::CollectCells(const mbus::TMbusHelper& decoder) {
    cells_.clear();
    ends_.clear();
    for (int c = 0; c < ColumnCount; ++c) {
        cells_ += Caption(c);
        ends_.push_back(static_cast<std::uint32_t>(cells_.size()));
    }
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        for (int c = 0; c < ColumnCount; ++c) {
            const std::size_t from = cells_.size();
            AppendCell(cells_, c, static_cast<int>(k), blocks[k], style_);
            if (FreeText[static_cast<std::size_t>(c)]) MakeControlsVisible(cells_, from);
            ends_.push_back(static_cast<std::uint32_t>(cells_.size()));
        }
    }
}

void TextReportWriter::Append(std::string& out, const mbus::TMbusHelper& decoder) {
    AppendDeviceLines(out, decoder);
    out += '\n';
    AppendHeaderLines(out, decoder.VData().Header);
    out += "\nMDH byte: ";
    const std::uint8_t mdh = decoder.MDH();
    AppendHexRun(out, {&mdh, 1});
    out += "\n\n";

    CollectCells(decoder);
    const std::size_t rows = ends_.size() / ColumnCount;
    const auto cell = [this](std::size_t n) {
        const std::uint32_t begin = n == 0 ? 0 : ends_[n - 1];
        return std::string_view(cells_).substr(begin, ends_[n] - begin);
    };
    std::array<std::size_t, ColumnCount> widths{};
    widths_.resize(ends_.size());
    for (std::size_t n = 0; n < ends_.size(); ++n) {
        widths_[n] = DisplayWidth(cell(n));
        widths[n % ColumnCount] = std::max(widths[n % ColumnCount], widths_[n]);
    }
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < ColumnCount; ++c) {
            const std::size_t n = r * ColumnCount + c;
            out += cell(n);
            if (c + 1 < ColumnCount) out.append(widths[c] - widths_[n] + 2, ' ');
        }
        out += '\n';
    }
}

std::string TsvHeading(bool withFileColumn, bool withLineColumn, bool withByteColumn) {
    std::string heading = withFileColumn ? "file\t" : "";
    if (withLineColumn) heading += "line\t";
    if (withByteColumn) heading += "byte\t";
    for (int c = 0; c < ColumnCount; ++c) heading.append(Caption(c)).append(1, c + 1 < ColumnCount ? '\t' : '\n');
    return heading;
}

void AppendTsvRows(std::string& out, const mbus::TMbusHelper& decoder, const CellStyle& style,
                   std::string_view lead) {
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        out += lead;
        for (int c = 0; c < ColumnCount; ++c) {
            const std::size_t from = out.size();
            AppendCell(out, c, static_cast<int>(k), blocks[k], style);
            if (FreeText[static_cast<std::size_t>(c)]) MakeControlsVisible(out, from);
            out += c + 1 < ColumnCount ? '\t' : '\n';
        }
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
