/*
 * Writes a moment as a date and, where it has one, a time, either from field lists parsed out of
 * the locale's formats or through QLocale itself. The constructor parses the formats, fills the
 * AM/PM and month texts, then compares the two ways on sample moments; fast_ turns true only when
 * they match, and Append chooses by it. Both ways take the moment apart with SplitMoment and
 * HasTime, so they agree on the day and on whether a time follows.
 */
#include "DateTimeWriter.h"

#include "Formatting.h"

#include <zorvik/DayCount.h>

#include <QDate>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <optional>

namespace report {
namespace {

// The long time format less its time-zone field and the blanks around it.
QString LongTimeFormatWithoutZone(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (QChar c : format) {
        // A doubled quote flips the flag twice and so leaves it as it was. Only a t outside quotes
        // is a zone field; inside them it is plain text and is kept.
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') continue;
        kept += c;
    }
    // Dropping the zone leaves its blank behind: "HH:mm:ss t" becomes "HH:mm:ss " and then
    // "HH:mm:ss". Runs of blanks inside the format shrink to one as well.
    return kept.simplified();
}

using Field = DateTimeWriter::Field;

// A QLocale date or time format as fields, or nothing when it holds a field
// that is neither numeric nor a month's name (names of days, milliseconds,
// time zones).
std::optional<std::vector<Field>> FormatFields(const QString& format) {
    std::vector<Field> fields;
    // Adjacent pieces of text share one field. "d 'de' MMMM" gives Day, the single text " de " and
    // MonthName of width 4.
    const auto text = [&fields](QStringView part) {
        if (fields.empty() || fields.back().kind != Field::Kind::Text) fields.push_back({Field::Kind::Text, 1, {}});
        fields.back().text += part.toUtf8().toStdString();
    };
    for (qsizetype k = 0; k < format.size();) {
        const QChar c = format[k];
        qsizetype run = 1;
        while (k + run < format.size() && format[k + run] == c) ++run;
        if (c == u'\'') {
            // '' is a quote, 'text' is text (a quote inside it is left to QLocale's check).
            if (run >= 2) {
                text(u"'");
                k += 2;
                continue;
            }
            qsizetype end = format.indexOf(u'\'', k + 1);
            // A quote that is never closed takes the rest of the format as text; k then passes the
            // end and the loop stops.
            if (end < 0) end = format.size();
            text(QStringView(format).sliced(k + 1, end - k - 1));
            k = end + 1;
            continue;
        }
        // The limits below test run, not this narrowed value, so an overlong run is refused before
        // its width could matter.
        const auto width = static_cast<std::uint8_t>(run);
        switch (c.unicode()) {
        case u'd': if (run > 2) return std::nullopt; fields.push_back({Field::Kind::Day, width, {}}); break;
        case u'M':
            // One or two letters are the month's number, three its short name, four its long one.
            if (run > 4) return std::nullopt;
            fields.push_back({run > 2 ? Field::Kind::MonthName : Field::Kind::Month, width, {}});
            break;
        case u'y': if (run != 2 && run != 4) return std::nullopt; fields.push_back({Field::Kind::Year, width, {}}); break;
        case u'H': if (run > 2) return std::nullopt; fields.push_back({Field::Kind::Hour, width, {}}); break;
        case u'h': if (run > 2) return std::nullopt; fields.push_back({Field::Kind::Hour12, width, {}}); break;
        case u'm': if (run > 2) return std::nullopt; fields.push_back({Field::Kind::Minute, width, {}}); break;
        case u's': if (run > 2) return std::nullopt; fields.push_back({Field::Kind::Second, width, {}}); break;
        // run is set anew here because it counted equal letters only, while "AP" is two different
        // ones. Without this the P would reach the default case and the whole format would be
        // refused.
        case u'A':
        case u'a':
            // "AP" and "ap" are one field, as "A" and "a" are.
            run = k + 1 < format.size() && format[k + 1] == (c == u'A' ? u'P' : u'p') ? 2 : 1;
            fields.push_back({Field::Kind::AmPm, 1, {}});
            break;
        default:
            // A letter with no case above is a field this writer can't form, so the whole format
            // goes to QLocale. Other characters, such as points, colons and blanks, stand for
            // themselves.
            if (c.isLetter()) return std::nullopt;
            text(QStringView(format).sliced(k, run));
        }
        k += run;
    }
    return fields;
}

bool Has(const std::vector<Field>& fields, Field::Kind kind) {
    return std::any_of(fields.begin(), fields.end(), [kind](const Field& f) { return f.kind == kind; });
}

// Moments that the fast writer is checked on: one- and two-digit fields,
// morning and afternoon, midnight, and both ends of the years the decoder gives.
constexpr std::array<double, 5> ProbeMoments = {43798 + (14 * 60 + 30) / 1440.0, 45325 + (9 * 60 + 1) / 1440.0,
                                                36526 + 5 / 1440.0, mbus::NoDateTime.days, 146097 + 12 / 24.0};

// A date as the decoder gives it: days since 30 December 1899.
double DaysOf(std::chrono::year_month_day date) {
    using namespace std::chrono;
    // Counts whole days, so the result is midnight: 1 January 1900 gives 2.
    return static_cast<double>((sys_days{date} - sys_days{1899y / December / 30}).count());
}

} // namespace

DateTimeWriter::DateTimeWriter(const QLocale& locale)
    : locale_(locale), timeFormat_(LongTimeFormatWithoutZone(locale)) {
    auto date = FormatFields(locale.dateFormat(QLocale::ShortFormat));
    auto time = FormatFields(timeFormat_);
    // Leaves fast_ false and both field lists empty, so that Append goes through QLocale. AM/PM in
    // a date is refused too, as am_ and pm_ are read for the time format alone.
    if (!date || !time || Has(*date, Field::Kind::AmPm)) return;
    date_ = std::move(*date);
    time_ = std::move(*time);
    if (!Has(time_, Field::Kind::AmPm))
        for (Field& f : time_)
            if (f.kind == Field::Kind::Hour12) f.kind = Field::Kind::Hour; // h is 0-23 without AM/PM
    // The AM/PM texts as QLocale writes them in this format: read off two
    // moments, so that their letter case is QLocale's own.
    const auto amPm = [this](int hour) {
        QString text;
        // Without an AM/PM field the text stays empty, and AppendFields never asks for it.
        for (const Field& f : time_)
            if (f.kind == Field::Kind::AmPm) text = locale_.toString(QTime(hour, 0), QStringLiteral("AP"));
        return text.toStdString();
    };
    am_ = amPm(1);
    pm_ = amPm(13);
    const bool monthNames = Has(date_, Field::Kind::MonthName) || Has(time_, Field::Kind::MonthName);
    // Index 0 holds the short names and 1 the long ones, the order in which AppendFields looks
    // them up.
    if (monthNames)
        for (int m = 1; m <= 12; ++m)
            for (const QLocale::FormatType form : {QLocale::ShortFormat, QLocale::LongFormat})
                monthNames_[form == QLocale::LongFormat][static_cast<std::size_t>(m - 1)] =
                    locale_.monthName(m, form).toStdString();
    // Calls the two writers directly, since Append would still take the QLocale way while fast_ is
    // false. Everything AppendFast reads must be filled in before this runs.
    const auto agrees = [this](double days) {
        return WrittenText([&](OutputCursor& out) { AppendFast(out, {days}); }) ==
               WrittenText([&](OutputCursor& out) { AppendByLocale(out, {days}); });
    };
    fast_ = std::all_of(ProbeMoments.begin(), ProbeMoments.end(), agrees);
    // Month names are checked on every month.
    using namespace std::chrono;
    // These moments are whole days, so only the date is compared. The loop ends at the first month
    // that differs, and is skipped if a probe has already failed.
    for (unsigned m = 1; fast_ && monthNames && m <= 12; ++m) fast_ = agrees(DaysOf(2021y / month{m} / 15));
}

void DateTimeWriter::Append(OutputCursor& out, mbus::TDateTime moment) const {
    if (fast_) AppendFast(out, moment);
    else AppendByLocale(out, moment);
}

namespace {
struct Split {
    std::chrono::year_month_day date;
    int milliseconds;
};
Split SplitMoment(mbus::TDateTime moment) {
    using namespace std::chrono;
    // floor rather than a cast, so that a moment before the epoch keeps a positive time of day:
    // -0.25 is day -1 at 18:00, where a cast would give day 0 and a negative time.
    const double wholeDays = std::floor(moment.days);
    // The fraction is rounded to the millisecond, because a time such as 14:30 has no exact binary
    // fraction; it comes out as 52,200,000.
    return {year_month_day{mbus::DayCountEpoch + days{static_cast<int>(wholeDays)}},
            static_cast<int>(std::llround((moment.days - wholeDays) * 86'400'000.0))};
}
// Rounding can lift a fraction just short of a whole day to 86,400,000, which is no time of day.
// Like midnight, it is written as the date alone.
bool HasTime(int milliseconds) { return milliseconds > 0 && milliseconds < 86'400'000; }
} // namespace

void DateTimeWriter::AppendFast(OutputCursor& out, mbus::TDateTime moment) const {
    const Split s = SplitMoment(moment);
    const int year = static_cast<int>(s.date.year());
    const auto month = static_cast<unsigned>(s.date.month());
    const auto day = static_cast<unsigned>(s.date.day());
    // Zero milliseconds, as the date's fields don't depend on the time of day.
    AppendFields(out, date_, year, month, day, 0);
    if (!HasTime(s.milliseconds)) return;
    out.Put(' ');
    AppendFields(out, time_, year, month, day, s.milliseconds);
}

void DateTimeWriter::AppendFields(OutputCursor& out, const std::vector<Field>& fields, int year, unsigned month,
                                  unsigned day, int milliseconds) const {
    // For 14:30, 52,200,000 ms, the hour is 14; the minute below is 870 % 60 = 30.
    const int hour = milliseconds / 3'600'000;
    for (const Field& f : fields) {
        switch (f.kind) {
        case Field::Kind::Text: out.Put(f.text); break;
        case Field::Kind::Day: AppendDecimal(out, static_cast<int>(day), f.width); break;
        case Field::Kind::Month: AppendDecimal(out, static_cast<int>(month), f.width); break;
        case Field::Kind::MonthName: out.Put(monthNames_[f.width == 4][month - 1]); break;
        // 2007 with width 2 leaves 7, which the width pads to 07.
        case Field::Kind::Year: AppendDecimal(out, f.width == 2 ? year % 100 : year, f.width); break;
        case Field::Kind::Hour: AppendDecimal(out, hour, f.width); break;
        // On the 12-hour clock 0 and 12 are both written 12, and 13 is written 1.
        case Field::Kind::Hour12: AppendDecimal(out, hour % 12 == 0 ? 12 : hour % 12, f.width); break;
        case Field::Kind::Minute: AppendDecimal(out, milliseconds / 60'000 % 60, f.width); break;
        case Field::Kind::Second: AppendDecimal(out, milliseconds / 1000 % 60, f.width); break;
        case Field::Kind::AmPm: out.Put(hour < 12 ? am_ : pm_); break;
        }
    }
}

void DateTimeWriter::AppendByLocale(OutputCursor& out, mbus::TDateTime moment) const {
    const Split s = SplitMoment(moment);
    const QDate date(static_cast<int>(s.date.year()), static_cast<int>(static_cast<unsigned>(s.date.month())),
                     static_cast<int>(static_cast<unsigned>(s.date.day())));
    QString text = locale_.toString(date, QLocale::ShortFormat);
    if (HasTime(s.milliseconds))
        text += QLatin1Char(' ') + locale_.toString(QTime::fromMSecsSinceStartOfDay(s.milliseconds), timeFormat_);
    // Kept in a named variable because the view passed to Put points into its bytes.
    const QByteArray utf8 = text.toUtf8();
    out.Put({utf8.constData(), static_cast<std::size_t>(utf8.size())});
}

} // namespace report
