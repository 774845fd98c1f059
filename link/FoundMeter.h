#pragma once
// A meter that a search or a scan found, as its first telegram names it.

#include <QByteArray>
#include <QString>

#include <optional>

namespace meterlink {

struct FoundMeter {
    QString id;           // eight digits, "60001234"
    QString manufacturer; // three letters, "LUG"
    int version = 0;
    int medium = 0;
    int primary = 0; // the address its telegram came from
    friend bool operator==(const FoundMeter&, const FoundMeter&) = default;
};

// From the A field and the fixed header of a long frame with CI 72; nothing
// for a frame too short to carry one.
[[nodiscard]] std::optional<FoundMeter> MeterOf(const QByteArray& frame);

} // namespace meterlink
