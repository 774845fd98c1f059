/*
 * Clamps each column to its limits and, when the sum is too wide, searches by halving for the cap
 * that fits.
 */
#include "ColumnWidths.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

QList<int> FitColumnWidths(std::span<const int> natural, std::span<const int> floor,
                           std::span<const WidthLimit> limits, int available) {
    QList<int> wanted;
    QList<int> lowest;
    for (std::size_t c = 0; c < natural.size(); ++c) {
        wanted.append(std::clamp(natural[c], limits[c].least, limits[c].most));
        // Bounded by the wanted width, so a floor never widens a column: natural 30 with floor 50
        // and least 0 stays 30.
        lowest.append(std::min(wanted.back(), std::max(floor[c], limits[c].least)));
    }
    if (wanted.isEmpty()) return wanted;
    // Every column is capped at the same width, but never below its lowest;
    // the widest cap whose total fits wins.
    const auto totalAt = [&](int cap) {
        int total = 0;
        for (qsizetype c = 0; c < wanted.size(); ++c) total += std::max(lowest[c], std::min(wanted[c], cap));
        return total;
    };
    int fits = 0;
    int tooWide = *std::max_element(wanted.begin(), wanted.end()) + 1;
    if (totalAt(tooWide - 1) <= available) return wanted;
    // tooWide never fits here. With wanted 100 and 300, lowest 50 each and 300 available, fits
    // ends at 200, giving 100 and 200. If nothing fits it stays 0, which leaves the lowest widths.
    while (tooWide - fits > 1) {
        const int cap = std::midpoint(fits, tooWide);
        (totalAt(cap) <= available ? fits : tooWide) = cap;
    }
    QList<int> widths;
    for (qsizetype c = 0; c < wanted.size(); ++c) widths.append(std::max(lowest[c], std::min(wanted[c], fits)));
    return widths;
}
