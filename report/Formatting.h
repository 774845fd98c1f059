#pragma once
// How the tool writes numbers, dates and bytes, in the user's regional settings.

#include "OutputCursor.h"

#include <zorvik/HexText.h>
#include <zorvik/MBus.h>

#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace report {

using mbus::HexDigits;

// A byte as two upper-case hexadecimal digits.
[[nodiscard]] QString Hex(std::uint8_t b);
// Bytes as hex digit pairs joined without separator, appended to UTF-8 text.
// Inline, as the reports write a few of these for every record.
inline void AppendHexRun(OutputCursor& out, std::span<const std::uint8_t> bytes) {
    char* at = out.Room(2 * bytes.size());
    for (std::uint8_t b : bytes) at = mbus::HexPairAt(at, b);
    out.Advance(at);
}

// n in decimal, with leading zeros up to `width` digits. Most numbers of a
// row are one digit (tariff, storage number, function): those are written
// inline, the others by AppendDecimalDigits.
void AppendDecimalDigits(OutputCursor& out, long long n, int width);
inline void AppendDecimal(OutputCursor& out, long long n, int width = 1) {
    if (n >= 0 && n < 10 && width <= 1) return out.Put(static_cast<char>('0' + n));
    AppendDecimalDigits(out, n, width);
}

// The general float format: at most 15 significant digits, no trailing zeros,
// plain notation from 0.00001 up to 15 integer digits, else scientific with a
// capital E and the shortest exponent ("1E-6"); NaN and infinities as "NAN",
// "INF", "-INF". Appended to UTF-8 text with the given decimal point.
void AppendGeneralFloat(OutputCursor& out, double value, std::string_view decimalPoint);

// The decimal point of the regional settings, in UTF-8: asked of the locale
// once, since QLocale answers each question slowly.
[[nodiscard]] std::string DecimalPointOf(const QLocale& locale);

// Short date, then for a moment that is not midnight a blank and the long
// time without a time-zone part, as the locale writes them. The two formats
// are read once; where they hold only numeric fields (day, month, year, hour,
// minute, second, AM/PM), months' names and quoted or plain text, moments are
// written here without asking QLocale, which is checked at construction
// against QLocale on a few moments (and every month, where names are used);
// any other format is left to QLocale.
class DateTimeWriter {
public:
    explicit DateTimeWriter(const QLocale& locale);
    void Append(OutputCursor& out, mbus::TDateTime moment) const;

    // A format's fields: what each writes, in order.
    struct Field {
        enum class Kind : std::uint8_t { Text, Day, Month, MonthName, Year, Hour, Hour12, Minute, Second, AmPm };
        Kind kind;
        std::uint8_t width = 1; // digits at least (2: with a leading zero); a Year of width 2 is the year of the century;
                                // a MonthName of width 3 is the short name, of width 4 the long one
        std::string text;       // Text: itself; AmPm: unused
    };

private:
    void AppendFields(OutputCursor& out, const std::vector<Field>& fields, int year, unsigned month, unsigned day,
                      int milliseconds) const;
    void AppendByLocale(OutputCursor& out, mbus::TDateTime moment) const;
    void AppendFast(OutputCursor& out, mbus::TDateTime moment) const;

    QLocale locale_;
    QString timeFormat_; // the long time format without its time-zone field
    std::vector<Field> date_;
    std::vector<Field> time_;
    std::string am_, pm_; // as the time format's AM/PM field writes them, UTF-8
    std::array<std::array<std::string, 12>, 2> monthNames_; // short and long, UTF-8, where the date format has them
    bool fast_ = false;   // both formats were read, and agree with QLocale
};

// Each byte as the character of Windows-1251, the 8-bit code page of
// Russian-language desktops, appended as UTF-8.
void AppendWindows1251(OutputCursor& out, std::string_view bytes);
void AppendWindows1251(std::string& out, std::string_view bytes);

// The text with each control character (U+0000 to U+001F, U+007F to U+009F)
// written as a visible \xHH, so that a text value from a meter or a bad token
// can neither drive a terminal nor break a line or a cell; other characters,
// the backslash among them, stay as they are.
[[nodiscard]] QString VisibleControls(QStringView text);
// The same for UTF-8 text, appended as it is read: U+0080 to U+009F are the
// two bytes C2 80 to C2 9F.
void AppendVisibleControls(OutputCursor& out, std::string_view utf8);

} // namespace report
