#include "ExplainFormat.h"

#include "Formatting.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace report {
namespace {

// Longer runs of bytes (manufacturer data, unread records) keep their hex
// whole and push the rest of their line to the right.
constexpr qsizetype WidestHexColumn = 3 * 8 - 1;

QString PaddedTo(const QString& text, qsizetype width) { return text.leftJustified(width, QLatin1Char(' ')); }

} // namespace

QString FieldMeaningText(const mbus::Field& field) {
    return (field.mismatch ? QStringLiteral("ОШИБКА: ") : QString()) + QString::fromStdString(field.meaning);
}

// The meanings write a number's fraction after a point between digits; dates
// are written with hyphens and times with colons, so no other point stands so.
QString FieldMeaningText(const mbus::Field& field, const QLocale& locale) {
    static const QRegularExpression DecimalPoint(QStringLiteral(R"((?<=\d)\.(?=\d))"));
    QString meaning = FieldMeaningText(field);
    if (locale.decimalPoint() != QLatin1String(".")) meaning.replace(DecimalPoint, locale.decimalPoint());
    return meaning;
}

QString PointedByteText(int offset, int bytesRead, const mbus::Field* field, const QLocale& locale) {
    const QString where = QStringLiteral("смещение %1 (от 0) из %2 · ").arg(offset).arg(bytesRead);
    if (!field) return where + QStringLiteral("не разобран");
    return where + QString::fromStdString(field->name) + QStringLiteral(" — ") + FieldMeaningText(*field, locale);
}

QString ExplainText(const mbus::FieldMap& map, std::span<const std::uint8_t> bytes) {
    QStringList offsets, hex, names;
    qsizetype offsetWidth = 0, hexWidth = 0, nameWidth = 0;
    for (const mbus::Field& field : map.fields) {
        offsets.append(QString::number(field.offset));
        hex.append(QString::fromStdString(mbus::FieldHex(bytes, field)));
        names.append(QString::fromStdString(field.name));
        offsetWidth = std::max(offsetWidth, offsets.back().size());
        hexWidth = std::max(hexWidth, std::min(hex.back().size(), WidestHexColumn));
        nameWidth = std::max(nameWidth, names.back().size());
    }
    QString text;
    for (qsizetype k = 0; k < offsets.size(); ++k) {
        const mbus::Field& field = map.fields[static_cast<std::size_t>(k)];
        text += offsets[k].rightJustified(offsetWidth, QLatin1Char(' ')) + QLatin1String("  ") + PaddedTo(hex[k], hexWidth) +
                QLatin1String("  ") + PaddedTo(names[k], nameWidth) + QLatin1String("  ") +
                VisibleControls(FieldMeaningText(field)) +
                QLatin1Char('\n');
    }
    return text;
}

} // namespace report
