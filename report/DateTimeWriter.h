#pragma once
// Dates and times of meters' records, in the user's regional settings.

#include "OutputCursor.h"

#include <zorvik/MBus.h>

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace report {

// Short date, then for a moment that is not midnight a blank and the long
// time without a time-zone part, as the locale writes them. The two formats
// are read once; where they hold only numeric fields (day, month, year, hour,
// minute, second, AM/PM), months' names and quoted or plain text, moments are
// written here without asking QLocale, which is checked at construction
// against QLocale on a few moments (and every month, where names are used);
// any other format is left to QLocale. Asking QLocale for every moment costs
// some 10,000 instructions a date: the real-looking frames' TSV took 50,000
// instructions a frame that way instead of 22,000.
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

} // namespace report
