#include "ExplainFormat.h"

#include "Formatting.h"

#include <QRegularExpression>

#include <algorithm>
#include <string_view>
#include <vector>

namespace report {
namespace {

// Longer runs of bytes (manufacturer data, unread records) keep their hex
// whole and push the rest of their line to the right.
constexpr std::size_t WidestHexColumn = 3 * 8 - 1;

constexpr std::string_view FailurePrefix = "ОШИБКА: ";

// Columns are as wide as their widest cell in characters: offsets and hex
// are ASCII, and names are this program's own words, whose characters each
// begin with one byte that is no UTF-8 continuation byte.
std::size_t CharacterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    if (const std::size_t shown = CharacterCount(text); shown < width) out.append(width - shown, ' ');
}

} // namespace

QString FieldMeaningText(const mbus::Field& field) {
    return (field.mismatch ? QString::fromUtf8(FailurePrefix) : QString()) + QString::fromStdString(field.meaning);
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

void AppendExplainText(std::string& out, const mbus::FieldMap& map, std::span<const std::uint8_t> bytes) {
    std::vector<std::string> hex;
    hex.reserve(map.fields.size());
    std::size_t offsetWidth = 0, hexWidth = 0, nameWidth = 0;
    for (const mbus::Field& field : map.fields) {
        hex.push_back(mbus::FieldHex(bytes, field));
        offsetWidth = std::max(offsetWidth, std::to_string(field.offset).size());
        hexWidth = std::max(hexWidth, std::min(hex.back().size(), WidestHexColumn));
        nameWidth = std::max(nameWidth, CharacterCount(field.name));
    }
    for (std::size_t k = 0; k < map.fields.size(); ++k) {
        const mbus::Field& field = map.fields[k];
        const std::string offset = std::to_string(field.offset);
        out.append(offsetWidth - offset.size(), ' ').append(offset).append(2, ' ');
        AppendPadded(out, hex[k], hexWidth);
        out.append(2, ' ');
        AppendPadded(out, field.name, nameWidth);
        out.append(2, ' ');
        if (field.mismatch) out += FailurePrefix;
        // The program's own words hold no control character; the frame's texts may.
        if (field.ownWords) out += field.meaning;
        else out += VisibleControls(QString::fromStdString(field.meaning)).toStdString();
        out += '\n';
    }
}

} // namespace report
