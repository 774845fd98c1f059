#include "ExplainFormat.h"

#include "Formatting.h"
#include "OutputCursor.h"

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
// the other in one text, while the columns' widths are found; then each line
// is written through the cursor, its hex straight from the frame's bytes.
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
    std::size_t offsetWidth = 0, hexWidth = 0, nameWidth = 0;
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
            const std::size_t nameCharacters = CharacterCount(field.name);
            lines.push_back({field.offset, fieldBytes, field.name.size(), cell.Position() - meaningStart, nameCharacters});
            offsetWidth = std::max(offsetWidth, DecimalDigitCount(field.offset));
            hexWidth = std::max(hexWidth, std::min(HexSize(fieldBytes), WidestHexColumn));
            nameWidth = std::max(nameWidth, nameCharacters);
        });
    }
    const char* cell = cells.data();
    // Blanks after a cell up to the column's width and the two between columns.
    const auto pad = [](char* at, std::size_t shown, std::size_t width) {
        const std::size_t blanks = std::max(shown, width) - shown + 2;
        return std::fill_n(at, blanks, ' ');
    };
    for (const Line& line : lines) {
        const std::size_t hexSize = HexSize(line.bytes);
        char* at = out.Room(offsetWidth + std::max(hexSize, hexWidth) + std::max(line.nameCharacters, nameWidth) +
                               line.nameSize + line.meaningSize + 7);
        const std::size_t offsetDigits = DecimalDigitCount(line.offset);
        at = std::fill_n(at, offsetWidth - offsetDigits, ' ');
        at = std::to_chars(at, at + offsetDigits, line.offset).ptr;
        at = std::fill_n(at, 2, ' ');
        for (std::size_t k = 0; k < line.bytes.size(); ++k) {
            if (k > 0) *at++ = ' ';
            at = mbus::HexPairAt(at, line.bytes[k]);
        }
        at = pad(at, hexSize, hexWidth);
        at = std::copy_n(cell, line.nameSize, at);
        at = pad(at, line.nameCharacters, nameWidth);
        at = std::copy_n(cell + line.nameSize, line.meaningSize, at);
        *at++ = '\n';
        cell += line.nameSize + line.meaningSize;
        out.Advance(at);
    }
}

} // namespace report
