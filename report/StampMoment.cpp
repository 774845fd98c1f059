#include "StampMoment.h"

#include <zorvik/DayCount.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

namespace report {
namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads a stamp left to right, as a list of loaded log lines asks for a
// million of them: a date (ISO, or day.month.year / day/month/year) with a T
// or blank after it, then a clock time with seconds and a fraction of them
// optional; or the clock time alone. Digits are ASCII ones.
class StampReader {
public:
    explicit StampReader(QStringView text) : text_(text) {}

    // The digits from here, if there are from `least` to `most` (at most 4) of them.
    std::optional<int> Number(qsizetype least, qsizetype most) {
        qsizetype count = 0;
        int value = 0;
        while (at_ + count < text_.size() && IsDigit(text_[at_ + count])) {
            if (++count > most) return std::nullopt;
            value = value * 10 + (text_[at_ + count - 1].unicode() - u'0');
        }
        if (count < least) return std::nullopt;
        at_ += count;
        digits_ = count;
        return value;
    }
    bool Skip(std::u16string_view choices) {
        if (at_ >= text_.size() || choices.find(text_[at_].unicode()) == std::u16string_view::npos) return false;
        ++at_;
        return true;
    }
    [[nodiscard]] bool AtEnd() const { return at_ == text_.size(); }
    [[nodiscard]] qsizetype Digits() const { return digits_; } // of the last number read
    [[nodiscard]] QStringView Rest() const { return text_.sliced(at_); }

private:
    QStringView text_;
    qsizetype at_ = 0;
    qsizetype digits_ = 0;
};

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};

// A date and the T or blank after it, where the reader stands; advances past them.
std::optional<Date> ReadDate(StampReader& reader) {
    StampReader iso = reader;
    if (const auto year = iso.Number(4, 4); year && iso.Skip(u"-"))
        if (const auto month = iso.Number(1, 2); month && iso.Skip(u"-"))
            if (const auto day = iso.Number(1, 2); day && iso.Skip(u"T ")) {
                reader = iso;
                return Date{*year, *month, *day};
            }
    StampReader local = reader;
    if (const auto day = local.Number(1, 2); day && local.Skip(u"./"))
        if (const auto month = local.Number(1, 2); month && local.Skip(u"./"))
            if (const auto year = local.Number(2, 4); year && local.Skip(u"T ")) {
                const bool century = local.Digits() == 2;
                reader = local;
                return Date{*year + (century ? 2000 : 0), *month, *day};
            }
    return std::nullopt;
}

// The fraction of a second as a number: digits / 10^n is rounded once, as reading "0.digits" would round.
double Fraction(QStringView digits) {
    constexpr qsizetype ExactDigits = 15;
    if (digits.size() > ExactDigits) return QStringLiteral("0.%1").arg(digits).toDouble();
    double numerator = 0;
    double denominator = 1;
    for (QChar digit : digits) {
        numerator = numerator * 10 + (digit.unicode() - u'0');
        denominator *= 10;
    }
    return numerator / denominator;
}

std::optional<double> DayStart(int year, int month, int day) {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return std::nullopt;
    return static_cast<double>(sys_days(date).time_since_epoch().count()) * 86400;
}

} // namespace

std::optional<StampMoment> ReadStampMoment(QStringView stamp) {
    StampReader reader(stamp);
    StampMoment moment;
    if (const std::optional<Date> date = ReadDate(reader)) {
        moment.dayStart = DayStart(date->year, date->month, date->day);
        if (!moment.dayStart) return std::nullopt;
    }
    const std::optional<int> hours = reader.Number(1, 2);
    if (!hours || !reader.Skip(u":")) return std::nullopt;
    const std::optional<int> minutes = reader.Number(2, 2);
    if (!minutes) return std::nullopt;
    int seconds = 0;
    double fraction = 0;
    if (reader.Skip(u":")) {
        const std::optional<int> whole = reader.Number(2, 2);
        if (!whole) return std::nullopt;
        seconds = *whole;
        if (reader.Skip(u".,")) {
            const QStringView digits = reader.Rest();
            if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
            fraction = Fraction(digits);
        } else if (!reader.AtEnd()) {
            return std::nullopt;
        }
    } else if (!reader.AtEnd()) {
        return std::nullopt;
    }
    if (*hours > 23 || *minutes > 59 || seconds > 60) return std::nullopt;
    moment.secondsOfDay = *hours * 3600.0 + *minutes * 60.0 + seconds + fraction;
    return moment;
}

double SecondsOfDayCount(double days) {
    const double epochDays = static_cast<double>(mbus::DayCountEpoch.time_since_epoch().count());
    return std::round((days + epochDays) * 86400); // a meter tells no fractions of a second
}

} // namespace report
