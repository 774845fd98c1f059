#pragma once
// The moment a log line's time stamp names, for ordering and plotting: the
// stamps LineStamp finds ("2026-12-16 03:04:05.678", "16.12.2026 03:04:05",
// "16/12/26 03:04", "03:04:05") read into seconds.

#include <QStringView>

#include <optional>

namespace report {

struct StampMoment {
    std::optional<double> dayStart; // seconds since 1970-01-01 of the stamp's day; empty for a time alone
    double secondsOfDay = 0;
};

// Empty when the text is no stamp of those forms or names no valid day or time.
[[nodiscard]] std::optional<StampMoment> ReadStampMoment(QStringView stamp);

// The seconds since 1970-01-01 of a moment as the decoder counts days (from 30 December 1899).
[[nodiscard]] double SecondsOfDayCount(double days);

} // namespace report
