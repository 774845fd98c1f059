#include "TextFormat.h"

#include <algorithm>
#include <charconv>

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

void AppendLineNumber(std::string& out, int lineNumber) {
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, lineNumber).ptr);
    out += '\t';
}

} // namespace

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
            AppendCell(cells_, c, static_cast<int>(k), blocks[k], style_);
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

std::string TsvHeading(bool withLineColumn) {
    std::string heading = withLineColumn ? "line\t" : "";
    for (int c = 0; c < ColumnCount; ++c) heading.append(Caption(c)).append(1, c + 1 < ColumnCount ? '\t' : '\n');
    return heading;
}

void AppendTsvRows(std::string& out, const mbus::TMbusHelper& decoder, const CellStyle& style, int lineNumber) {
    const std::span<const mbus::Block> blocks = decoder.Blocks();
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        if (lineNumber > 0) AppendLineNumber(out, lineNumber);
        for (int c = 0; c < ColumnCount; ++c) {
            const std::size_t from = out.size();
            AppendCell(out, c, static_cast<int>(k), blocks[k], style);
            if (FreeText[static_cast<std::size_t>(c)]) BlankLinesAndTabs(out, from);
            out += c + 1 < ColumnCount ? '\t' : '\n';
        }
    }
}

QString TabSeparated(const QList<RecordRow>& rows) {
    std::string text = TsvHeading(false);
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
