#include "ExplainFormat.h"

#include "Formatting.h"
#include "OutputCursor.h"
#include "ShownText.h"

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

std::size_t DecimalDigitCount(std::size_t n) {
    std::size_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// A run of bytes in hex: a pair of digits a byte, a blank between pairs.
std::size_t HexSize(std::span<const std::uint8_t> bytes) { return bytes.empty() ? 0 : 3 * bytes.size() - 1; }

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

// One walk of the field map keeps each field's name and meaning, one after
// the other in one text, while the columns' widths are found. Then each line
// is laid out in blanks and its cells written at their columns, its hex
// straight from the frame's bytes.
void AppendExplainText(OutputCursor& out, std::span<const std::uint8_t> bytes, const mbus::TMbusHelper* accepted) {
    struct Line {
        std::size_t offset;
        std::span<const std::uint8_t> bytes;
        std::size_t nameSize, meaningSize; // the cells' sizes in `cells`, in this order
        std::size_t nameCharacters;
    };
    std::string cells;
    cells.reserve(ExplainRoom);
    std::vector<Line> lines;
    lines.reserve(ExplainLines);
    std::size_t lastOffset = 0, hexWidth = 0, nameWidth = 0;
    {
        OutputCursor cell(cells);
        mbus::WalkFields(bytes, accepted, [&](const mbus::FieldView& field) {
            const std::span<const std::uint8_t> fieldBytes = mbus::FieldBytes(bytes, field.offset, field.size);
            cell.Put(field.name);
            const std::size_t meaningStart = cell.Position();
            if (field.mismatch) cell.Put(FailurePrefix);
            // The program's own words hold no control character; the frame's texts may.
            if (field.ownWords) cell.Put(field.meaning);
            else AppendVisibleControls(cell, field.meaning);
            lines.push_back({field.offset, fieldBytes, field.name.size(), cell.Position() - meaningStart, field.nameColumns});
            lastOffset = std::max(lastOffset, field.offset);
            hexWidth = std::max(hexWidth, std::min(HexSize(fieldBytes), WidestHexColumn));
            nameWidth = std::max(nameWidth, field.nameColumns);
        });
    }
    const std::size_t offsetWidth = DecimalDigitCount(lastOffset);
    const char* cell = cells.data();
    for (const Line& line : lines) {
        // Each column starts two blanks after the widest cell before it, or after this line's own when wider.
        const std::size_t hexColumn = offsetWidth + 2;
        const std::size_t nameColumn = hexColumn + std::max(HexSize(line.bytes), hexWidth) + 2;
        const std::size_t meaningColumn = nameColumn + line.nameSize + std::max(line.nameCharacters, nameWidth) -
                                          line.nameCharacters + 2;
        const std::size_t size = meaningColumn + line.meaningSize + 1;
        char* const at = out.Room(size);
        std::fill_n(at, size, ' ');
        std::to_chars(at + offsetWidth - DecimalDigitCount(line.offset), at + offsetWidth, line.offset);
        char* hex = at + hexColumn;
        for (std::uint8_t b : line.bytes) hex = mbus::HexPairAt(hex, b) + 1; // the blank after it stays
        std::copy_n(cell, line.nameSize, at + nameColumn);
        std::copy_n(cell + line.nameSize, line.meaningSize, at + meaningColumn);
        at[size - 1] = '\n';
        cell += line.nameSize + line.meaningSize;
        out.Advance(at + size);
    }
}

} // namespace report
