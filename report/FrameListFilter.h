#pragma once
// Which frames of the list are shown and in which order: a search through
// what identifies a frame, its errors alone, one meter, one medium; and the
// order of any column, numbers and times compared as such.

#include "FrameList.h"

#include <QList>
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
    [[nodiscard]] bool Accepts(const FrameListEntry& entry) const;
};

// Whether `a` goes before `b` when the list is sorted by the column, rising.
// Frames without a value in the column go last; ties keep the log's order.
[[nodiscard]] bool ListedBefore(const FrameListEntry& a, const FrameListEntry& b, int column);

// The meters of the list, each once, in the order they first appear.
[[nodiscard]] std::vector<MeterKey> MetersInList(const QList<FrameListEntry>& entries);

// "показано 312 из 5 469"
[[nodiscard]] QString ShownCount(qsizetype shown, qsizetype total);

} // namespace report
