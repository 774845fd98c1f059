#pragma once
// The day count of TDateTime values, and the one value that names no moment.

#include <zorvik/MBus.h>

#include <chrono>

namespace mbus {

// Day 0 of every TDateTime: 30 December 1899, where the Delphi and OLE
// Automation date counts from, so that a date keeps the number it has always
// had in this analyser's outputs and in the programs its users compare with.
inline constexpr std::chrono::sys_days DayCountEpoch{std::chrono::year{1899} / std::chrono::December / 30};

// The day count of a calendar day.
[[nodiscard]] constexpr double DayCount(std::chrono::sys_days day) noexcept {
    return static_cast<double>((day - DayCountEpoch).count());
}

// What a type F time point whose fields name no moment reads as: 1 January
// 1901, before every year a type F time point can give (2000 on), so that it
// is never taken for a reading.
inline constexpr TDateTime NoDateTime{DayCount(std::chrono::year{1901} / std::chrono::January / 1)};

} // namespace mbus
