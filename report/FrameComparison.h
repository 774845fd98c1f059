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

// The header's fields that say whose answer each is and in what state: ID,
// manufacturer, medium, access number and status, each a row with its name
// under «Описание», the two values and the verdict.
[[nodiscard]] QList<ComparisonRow> CompareHeaders(const mbus::TMbusHelper& a, const mbus::TMbusHelper& b);

// "строка 4: 09264317 SVT, 2026-12-16 03:04:05": a side's name, its meter and
// its time stamp when it has one.
[[nodiscard]] QString SideCaption(const QString& name, const mbus::TMbusHelper& frame, const QString& stamp);

// The rows under the captions, tab-separated, for the clipboard.
[[nodiscard]] QString ComparisonTsv(const QList<ComparisonRow>& rows);

// Empty when both frames are one meter's (ID, manufacturer and medium); else what differs.
[[nodiscard]] QString DifferentMetersWarning(const mbus::TMbusHelper& a, const mbus::TMbusHelper& b);

} // namespace report
