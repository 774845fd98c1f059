#pragma once
// Two answers of a meter side by side: their records matched by DIF, DIFE,
// VIF and VIFE (the n-th record of a kind in one frame with the n-th of that
// kind in the other), both values raw and scaled, the difference, and the
// records that only one of them has.

#include <zorvik/MBus.h>

#include <QList>
#include <QLocale>
#include <QString>

#include <array>
#include <string_view>

namespace report {

inline constexpr int ComparisonColumnCount = 12;
inline constexpr std::array<std::u16string_view, ComparisonColumnCount> ComparisonCaptions = {
    u"DIF",     u"DIFE",       u"VIF",     u"VIFE",       u"Описание", u"Ед.изм.",
    u"Value A", u"Val*Mult A", u"Value B", u"Val*Mult B", u"Разница",  u"Сравнение",
};

enum class Change { Same, Changed, OnlyInA, OnlyInB };

struct ComparisonRow {
    std::array<QString, ComparisonColumnCount> cells;
    Change change = Change::Same;
    // The cells whose texts differ between the frames, or stand on one side only.
    std::array<bool, ComparisonColumnCount> marked{};
};

// A's records in their order, each of B's records that A lacks after the
// record it follows in B.
[[nodiscard]] QList<ComparisonRow> CompareFrames(const mbus::TMbusHelper& a, const mbus::TMbusHelper& b,
                                                 const QLocale& locale = QLocale());

} // namespace report
