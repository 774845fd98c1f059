#include "DateTime.h"

#include "TaggedValue.h"

#include <chrono>
#include <optional>

namespace mbus {
namespace {

using namespace std::chrono;

// Days since 30 December 1899 at midnight, when the fields name a real date.
std::optional<double> CalendarDays(int y, unsigned m, unsigned d) {
    const year_month_day date{year{y}, month{m}, day{d}};
    if (!date.ok()) return std::nullopt;
    constexpr sys_days epoch = 1899y / December / 30;
    return static_cast<double>((sys_days{date} - epoch).count());
}

// Year bits 0-2 sit in the low field of a half word, bits 3-6 in its top nibble.
constexpr unsigned YearOfCentury(std::uint32_t halfWord) {
    return ((halfWord >> 5) & 0x07) | ((halfWord & 0xF000) >> 9);
}

} // namespace

void DecodeDateG(Block& record) {
    record.VType = ValueTypes::vtDate;
    record.Valid = 1;
    const auto v = static_cast<std::uint32_t>(ValueAsInt32(record.varValue));
    const unsigned day = v & 0x1F;
    const unsigned month = (v >> 8) & 0x0F;
    const int year = 2000 + static_cast<int>(YearOfCentury(v & 0xFFFF));
    if (const auto days = CalendarDays(year, month, day)) record.varValue = TDateTime{*days};
    else record.Valid = 0;
}

void DecodeDateTimeF(Block& record) {
    record.VType = ValueTypes::vtDateTime;
    record.Valid = 1;
    const auto v = static_cast<std::uint32_t>(ValueAsInt32(record.varValue));
    if (TestBit(v, 6) || TestBit(v, 7)) {
        record.Valid = 0;
        return;
    }
    const unsigned selector = (v >> 13) & 0x03;
    const int century = selector != 0 ? static_cast<int>(selector) : 1;
    const unsigned minute = v & 0x3F;
    const unsigned hour = (v >> 8) & 0x1F;
    const unsigned day = (v >> 16) & 0x1F;
    const unsigned month = (v >> 24) & 0x0F;
    const int year = century * 100 + 1900 + static_cast<int>(YearOfCentury(v >> 16));
    const auto days = CalendarDays(year, month, day);
    if (hour < 24 && minute < 60 && days) {
        record.SummerTime = TestBit(v, 15) ? 1 : 0;
        record.varValue = TDateTime{*days + (hour * 60 + minute) / 1440.0};
    } else {
        record.varValue = TDateTime{*CalendarDays(1901, 1, 1)};
        record.Valid = 0;
    }
}

} // namespace mbus
