#include "StampMoment.h"

#include <zorvik/DayCount.h>

#include <QRegularExpression>

#include <chrono>
#include <cmath>

namespace report {
namespace {

// A date (ISO, or day.month.year / day/month/year), then a clock time with
// seconds and a fraction of them optional; or the clock time alone.
const QRegularExpression StampForm(QStringLiteral(
    R"(^(?:(?:(\d{4})-(\d{1,2})-(\d{1,2})|(\d{1,2})[./](\d{1,2})[./](\d{2,4}))[T ])?(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?$)"));

std::optional<double> DayStart(int year, int month, int day) {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return std::nullopt;
    return static_cast<double>(sys_days(date).time_since_epoch().count()) * 86400;
}

} // namespace

std::optional<StampMoment> ReadStampMoment(QStringView stamp) {
    const QRegularExpressionMatch match = StampForm.match(stamp.toString());
    if (!match.hasMatch()) return std::nullopt;
    const auto number = [&match](int group) { return match.capturedView(group).toInt(); };
    StampMoment moment;
    if (match.hasCaptured(1)) {
        moment.dayStart = DayStart(number(1), number(2), number(3));
        if (!moment.dayStart) return std::nullopt;
    } else if (match.hasCaptured(4)) {
        const int year = number(6) + (match.capturedLength(6) == 2 ? 2000 : 0);
        moment.dayStart = DayStart(year, number(5), number(4));
        if (!moment.dayStart) return std::nullopt;
    }
    const int hours = number(7);
    const int minutes = number(8);
    const int seconds = number(9);
    if (hours > 23 || minutes > 59 || seconds > 60) return std::nullopt;
    const QStringView fraction = match.capturedView(10);
    moment.secondsOfDay = hours * 3600.0 + minutes * 60.0 + seconds +
                          (fraction.isEmpty() ? 0.0 : QStringLiteral("0.%1").arg(fraction).toDouble());
    return moment;
}

double SecondsOfDayCount(double days) {
    const double epochDays = static_cast<double>(mbus::DayCountEpoch.time_since_epoch().count());
    return std::round((days + epochDays) * 86400); // a meter tells no fractions of a second
}

} // namespace report
