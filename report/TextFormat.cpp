#include "TextFormat.h"

#include "Formatting.h"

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

} // namespace

QString TextReport(const FrameReport& report) {
    QString out;
    for (const QStringList* lines : {&report.device, &report.header}) {
        for (const QString& line : *lines) {
            AppendVisible(out, line);
            out += QLatin1Char('\n');
        }
        out += QLatin1Char('\n');
    }
    out += QStringLiteral("MDH byte: ") + report.mdh + QStringLiteral("\n\n");

    QList<RecordRow> rows = report.rows;
    for (RecordRow& row : rows)
        for (QString& cell : row) cell = VisibleControls(cell);
    RecordRow captions;
    std::array<qsizetype, ColumnCount> widths{};
    for (int c = 0; c < ColumnCount; ++c) {
        captions[c] = Caption(c);
        widths[c] = DisplayWidth(captions[c]);
        for (const RecordRow& row : rows) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
    AppendAligned(out, captions, widths);
    for (const RecordRow& row : rows) AppendAligned(out, row, widths);
    return out;
}

QString TsvHeading(const QStringList& leadingCaptions) {
    QStringList captions = leadingCaptions;
    for (int c = 0; c < ColumnCount; ++c) captions += Caption(c);
    return captions.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

QString TsvRow(const RecordRow& row, QStringView lead) {
    QString out;
    out.reserve(std::accumulate(row.begin(), row.end(), lead.size() + 8,
                                [](qsizetype sum, const QString& cell) { return sum + cell.size() + 1; }));
    out += lead;
    for (int c = 0; c < ColumnCount; ++c) {
        AppendVisible(out, row[c]);
        out += c + 1 < ColumnCount ? QLatin1Char('\t') : QLatin1Char('\n');
    }
    return out;
}

QString TabSeparated(const QList<RecordRow>& rows) {
    QString text = TsvHeading();
    for (const RecordRow& row : rows) text += TsvRow(row);
    return text;
}

} // namespace report
