#include "FrameListFilter.h"

#include <QLocale>

#include <algorithm>
#include <compare>

namespace report {
namespace {

// Frames without a value go after those with one, whichever way the list is sorted rising.
template <class T> std::partial_ordering Compare(const std::optional<T>& a, const std::optional<T>& b) {
    if (a && b) return *a <=> *b;
    return b.has_value() <=> a.has_value();
}

std::partial_ordering Compare(const QString& a, const QString& b) {
    const int order = QString::localeAwareCompare(a, b);
    return order <=> 0;
}

std::optional<qint64> Meter(const FrameListEntry& entry) {
    return entry.meter ? std::optional<qint64>(entry.meter->id) : std::nullopt;
}

} // namespace

bool FrameListFilter::Accepts(const FrameListEntry& entry) const {
    if (errorsOnly && entry.Accepted()) return false;
    if (meter && entry.meter != meter) return false;
    if (!medium.isEmpty() && entry.medium != medium) return false;
    if (text.isEmpty()) return true;
    const auto has = [this](const QString& where) { return where.contains(text, Qt::CaseInsensitive); };
    if (entry.meter && (has(IdText(entry.meter->id)) || has(entry.meter->manufacturer))) return true;
    if (entry.primaryAddress && has(QString::number(*entry.primaryAddress))) return true;
    return !entry.Accepted() && has(entry.result);
}

bool ListedBefore(const FrameListEntry& a, const FrameListEntry& b, int column) {
    std::partial_ordering order = std::partial_ordering::equivalent;
    switch (column) {
    case 0: break; // the line: the log's order itself
    case 1: order = Compare(a.moment, b.moment); break;
    case 2: order = Compare(a.primaryAddress, b.primaryAddress); break;
    case 3: order = Compare(Meter(a), Meter(b)); break;
    case 4: order = Compare(a.medium, b.medium); break;
    default: order = Compare(a.result, b.result); break;
    }
    if (order != 0) return order < 0;
    return a.position < b.position;
}

// A log holds few meters: looking through those seen is quicker than hashing each frame's.
std::vector<MeterKey> MetersInList(const QList<FrameListEntry>& entries) {
    std::vector<MeterKey> meters;
    for (const FrameListEntry& entry : entries)
        if (entry.meter && std::find(meters.begin(), meters.end(), *entry.meter) == meters.end())
            meters.push_back(*entry.meter);
    return meters;
}

QString ShownCount(qsizetype shown, qsizetype total) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    return QStringLiteral("показано %1 из %2").arg(russian.toString(shown), russian.toString(total));
}

} // namespace report
