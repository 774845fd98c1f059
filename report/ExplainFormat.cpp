#include "ExplainFormat.h"

#include "Formatting.h"

#include <QList>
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

QString PointedByteText(int offset, int bytesRead, const mbus::Field* field) {
    const QString where = QStringLiteral("байт %1 из %2 · ").arg(offset + 1).arg(bytesRead);
    if (!field) return where + QStringLiteral("не разобран");
    return where + QString::fromStdString(field->name) + QStringLiteral(" — ") + FieldMeaningText(*field);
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
