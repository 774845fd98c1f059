#include "ExplainFormat.h"

#include "Formatting.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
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

std::size_t DecimalDigitCount(std::size_t n) {
    std::size_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// Room for the cells and lines of nearly every frame, taken once.
constexpr std::size_t ExplainRoom = 8 * 1024;
constexpr std::size_t ExplainLines = 128;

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

void AppendExplainText(std::string& out, std::span<const std::uint8_t> bytes, const mbus::TMbusHelper* accepted) {
    // Each field's cells are kept, one after the other, in one text while
    // the columns' widths are found; then the lines are written.
    struct Line {
        std::size_t offset;
        std::size_t hexSize, nameSize, meaningSize; // the cells' sizes in `cells`, in this order
        std::size_t nameCharacters;
    };
    std::string cells;
    cells.reserve(ExplainRoom);
    std::vector<Line> lines;
    lines.reserve(ExplainLines);
    std::size_t offsetWidth = 0, hexWidth = 0, nameWidth = 0;
    mbus::WalkFields(bytes, accepted, [&](const mbus::FieldView& field) {
        const std::span<const std::uint8_t> fieldBytes = mbus::FieldBytes(bytes, field.offset, field.size);
        const std::size_t hexSize = fieldBytes.empty() ? 0 : 3 * fieldBytes.size() - 1;
        const std::size_t hexStart = cells.size();
        cells.resize(hexStart + hexSize + 1); // a blank after each pair, the last one cut off below
        char* at = cells.data() + hexStart;
        for (std::uint8_t b : fieldBytes) {
            at = mbus::HexPairAt(at, b);
            *at++ = ' ';
        }
        cells.resize(hexStart + hexSize);
        cells += field.name;
        const std::size_t meaningStart = cells.size();
        if (field.mismatch) cells += FailurePrefix;
        // The program's own words hold no control character; the frame's texts may.
        if (field.ownWords) cells += field.meaning;
        else cells += VisibleControls(QString::fromUtf8(field.meaning.data(), static_cast<qsizetype>(field.meaning.size()))).toStdString();
        const std::size_t nameCharacters = CharacterCount(field.name);
        lines.push_back({field.offset, hexSize, field.name.size(), cells.size() - meaningStart, nameCharacters});
        offsetWidth = std::max(offsetWidth, DecimalDigitCount(field.offset));
        hexWidth = std::max(hexWidth, std::min(hexSize, WidestHexColumn));
        nameWidth = std::max(nameWidth, nameCharacters);
    });
    std::string_view rest = cells;
    const auto next = [&rest](std::size_t size) {
        const std::string_view cell = rest.substr(0, size);
        rest.remove_prefix(size);
        return cell;
    };
    // Blanks after a cell up to the column's width and the two between columns.
    const auto pad = [&out](std::size_t shown, std::size_t width) { out.append(std::max(shown, width) - shown + 2, ' '); };
    for (const Line& line : lines) {
        char digits[24];
        const std::size_t offsetDigits = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, line.offset).ptr - digits);
        out.append(offsetWidth - offsetDigits, ' ').append(digits, offsetDigits).append(2, ' ');
        out += next(line.hexSize); // ASCII: one character a byte
        pad(line.hexSize, hexWidth);
        out += next(line.nameSize);
        pad(line.nameCharacters, nameWidth);
        out.append(next(line.meaningSize)).append(1, '\n');
    }
}

} // namespace report
