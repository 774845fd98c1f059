#include "TextFormat.h"

#include <algorithm>
#include <numeric>

namespace report {
namespace {

// Columns a text takes on a terminal: one per code point, a Cyrillic letter included.
qsizetype DisplayWidth(const QString& text) {
    qsizetype width = 0;
    for (QChar c : text)
        if (!c.isLowSurrogate()) ++width;
    return width;
}

QString Caption(int column) {
    const std::u16string_view caption = ColumnCaptions[static_cast<std::size_t>(column)];
    return QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size()));
}

void AppendAligned(QString& out, const std::array<QString, ColumnCount>& cells,
                   const std::array<qsizetype, ColumnCount>& widths) {
    QString line;
    for (int c = 0; c < ColumnCount; ++c) {
        line += cells[c];
        if (c + 1 < ColumnCount) line += QString(widths[c] - DisplayWidth(cells[c]) + 2, QLatin1Char(' '));
    }
    out += line + QLatin1Char('\n');
}

bool IsLineOrTab(QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; }

// Appends the cell with a blank for each tab and line break in it.
void AppendTsvCell(QString& out, const QString& cell) {
    if (std::none_of(cell.begin(), cell.end(), IsLineOrTab)) {
        out += cell;
        return;
    }
    for (QChar c : cell) out += IsLineOrTab(c) ? QChar(u' ') : c;
}

} // namespace

QString TextReport(const FrameReport& report) {
    QString out;
    for (const QStringList* lines : {&report.device, &report.header}) out += lines->join(QLatin1Char('\n')) + QStringLiteral("\n\n");
    out += QStringLiteral("MDH byte: ") + report.mdh + QStringLiteral("\n\n");

    RecordRow captions;
    std::array<qsizetype, ColumnCount> widths{};
    for (int c = 0; c < ColumnCount; ++c) {
        captions[c] = Caption(c);
        widths[c] = DisplayWidth(captions[c]);
        for (const RecordRow& row : report.rows) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
    AppendAligned(out, captions, widths);
    for (const RecordRow& row : report.rows) AppendAligned(out, row, widths);
    return out;
}

QString TsvHeading(bool withLineColumn) {
    QStringList captions;
    if (withLineColumn) captions += QStringLiteral("line");
    for (int c = 0; c < ColumnCount; ++c) captions += Caption(c);
    return captions.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

QString TsvRow(const RecordRow& row, int lineNumber) {
    QString out;
    out.reserve(std::accumulate(row.begin(), row.end(), qsizetype{24},
                                [](qsizetype sum, const QString& cell) { return sum + cell.size() + 1; }));
    if (lineNumber > 0) out += QString::number(lineNumber) + QLatin1Char('\t');
    AppendTsvLine(out, row);
    return out;
}

void AppendTsvLine(QString& out, std::span<const QString> cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        AppendTsvCell(out, cells[c]);
        out += c + 1 < cells.size() ? QLatin1Char('\t') : QLatin1Char('\n');
    }
}

QString TabSeparated(const QList<RecordRow>& rows) {
    QString text = TsvHeading(false);
    for (const RecordRow& row : rows) text += TsvRow(row);
    return text;
}

} // namespace report
