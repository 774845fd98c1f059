#pragma once
// How wide the record table's columns are: each follows its contents within
// its limits, and when together they are wider than the table, the widest
// give way first until all fit; their cells then elide.

#include <QList>

#include <limits>
#include <span>

struct WidthLimit {
    int least = 0;
    int most = std::numeric_limits<int>::max();
};

// natural: each column's width for its whole contents; floor: each column's
// width below which it never goes when giving way (its caption's, say).
// Where even the floors do not fit, the columns stand at their floors.
[[nodiscard]] QList<int> FitColumnWidths(std::span<const int> natural, std::span<const int> floor,
                                         std::span<const WidthLimit> limits, int available);
