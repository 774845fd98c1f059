#include "DateTime.h"

#include <zorvik/DayCount.h>

#include <chrono>

namespace mbus {
namespace {

using namespace std::chrono;

// The day count at midnight, when the fields name a real date.
std::optional<double> CalendarDays(int y, unsigned m, unsigned d) noexcept {
    const year_month_day date{year{y}, month{m}, day{d}};
    if (!date.ok()) return std::nullopt;
    return DayCount(sys_days{date});
}

// Year bits 0-2 sit in the low field of a half word, bits 3-6 in its top nibble.
constexpr unsigned YearOfCentury(std::uint32_t halfWord) {
    return ((halfWord >> 5) & 0x07) | ((halfWord & 0xF000) >> 9);
}

// A year field above 99 names no year.
constexpr int MostYearOfCentury = 99;

// Meters that send no century (type G, or type F with century bits 0) mean
// 1981-1999 by 81-99 and 2000-2080 by 0-80.
constexpr int YearWithoutCentury(unsigned yearOfCentury) {
    return static_cast<int>(yearOfCentury) + (yearOfCentury > 80 ? 1900 : 2000);
}

} // namespace

TimePointReading ReadDateG(std::uint32_t v) noexcept {
    const unsigned day = v & 0x1F;
    const unsigned month = (v >> 8) & 0x0F;
    const unsigned yearOfCentury = YearOfCentury(v & 0xFFFF);
    if (yearOfCentury > MostYearOfCentury) return {};
    const std::optional<double> days = CalendarDays(YearWithoutCentury(yearOfCentury), month, day);
    if (!days) return {};
    return {TDateTime{*days}, true, false};
}

TimePointReading ReadDateTimeF(std::uint32_t v) noexcept {
    if (TestBit(v, 6) || TestBit(v, 7)) return {};
    const unsigned century = (v >> 13) & 0x03;
    const unsigned minute = v & 0x3F;
    const unsigned hour = (v >> 8) & 0x1F;
    const unsigned day = (v >> 16) & 0x1F;
    const unsigned month = (v >> 24) & 0x0F;
    const unsigned yearOfCentury = YearOfCentury(v >> 16);
    const int year = century == 0 ? YearWithoutCentury(yearOfCentury)
                                  : static_cast<int>(1900 + 100 * century + yearOfCentury);
    const std::optional<double> days = CalendarDays(year, month, day);
    if (hour >= 24 || minute >= 60 || yearOfCentury > MostYearOfCentury || !days) return {NoDateTime, false, false};
    return {TDateTime{*days + (hour * 60 + minute) / 1440.0}, true, TestBit(v, 15) != 0};
}

} // namespace mbus
