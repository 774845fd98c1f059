#pragma once
// Finds the meters on a line by their secondary addresses with the wildcard
// walk of EN 13757-3: a selection with a mask answers with silence (nobody),
// one E5 (one meter: its telegram tells who) or a collision (several: the
// next open digit is tried 0 to 9). Meters with the same ID are told apart
// by their medium, then their version. N meters cost about N times the digits
// they differ in, not a walk of all 10^8 IDs.

#include "FoundMeter.h"
#include "MeterLink.h"

#include <QList>
#include <QString>

#include <functional>

namespace meterlink {

struct SearchResult {
    QList<FoundMeter> meters;
    int selections = 0; // SND_UD with CI 0x52 sent
    // Masks that several meters still answered with every field fixed: the
    // meters differ in their manufacturer alone, or not at all.
    QStringList unresolved;
};

// found: told of each meter as soon as its telegram is read.
// progress: (selections so far, meters found so far).
[[nodiscard]] SearchResult SearchSecondary(MeterLink& link, const SecondaryId& mask,
                                           const std::function<void(const FoundMeter&)>& found = {},
                                           const std::function<void(int, int)>& progress = {});

} // namespace meterlink
