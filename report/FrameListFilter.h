#pragma once
// Which frames of the list are shown and in which order: a search through
// what identifies a frame, its errors alone, one meter, one medium; and the
// order of any column, numbers and times compared as such.
//
// A million rows are filtered and sorted through what a row keeps compactly:
// the filter is judged once for each distinct meter, error and address, the
// texts of a column ranked once for each distinct text, so no row's cell is
// ever formed.

#include "FrameList.h"

#include <QString>

#include <optional>
#include <vector>

namespace report {

struct FrameListFilter {
    QString text; // found, case aside, in the ID, the address, the manufacturer or the error
    bool errorsOnly = false;
    std::optional<MeterKey> meter;
    QString medium; // empty: every medium

    [[nodiscard]] bool IsEmpty() const { return text.isEmpty() && !errorsOnly && !meter && medium.isEmpty(); }
};

struct FrameListOrder {
    FrameListFilter filter;
    int column = -1; // -1: the log's order
    bool descending = false;
};

// The rows the filter lets through, sorted by the column. Rising, frames
// without a value in the column go last, and falling first; frames alike in
// the column go by their place in the log, the other way round when falling.
[[nodiscard]] std::vector<qint32> ShownRows(const FrameList& list, const FrameListOrder& order);

// "показано 312 из 5 469"
[[nodiscard]] QString ShownCount(qsizetype shown, qsizetype total);

} // namespace report
