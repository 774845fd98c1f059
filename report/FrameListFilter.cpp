#include "FrameListFilter.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <numeric>

namespace report {
namespace {

constexpr int Addresses = 256;

// What the filter says of each distinct meter, error and address.
struct FilterTables {
    std::vector<char> meterShown;   // the meter and medium choices
    std::vector<char> meterFound;   // the search text in its ID or manufacturer
    std::vector<char> errorFound;   // in the error's text
    std::array<char, Addresses> addressFound{};
};

FilterTables TablesFor(const FrameList& list, const FrameListFilter& filter) {
    FilterTables tables;
    const auto has = [&filter](const QString& where) { return where.contains(filter.text, Qt::CaseInsensitive); };
    for (const MeterKey& meter : list.Meters()) {
        tables.meterShown.push_back((!filter.meter || meter == *filter.meter) &&
                                    (filter.medium.isEmpty() || MediumText(meter.medium) == filter.medium));
        tables.meterFound.push_back(has(IdText(meter.id)) || has(meter.manufacturer));
    }
    for (const QString& error : list.Errors()) tables.errorFound.push_back(has(error));
    for (int address = 0; address < Addresses; ++address)
        tables.addressFound[static_cast<std::size_t>(address)] = has(QString::number(address));
    return tables;
}

bool Accepts(const FrameListFilter& filter, const FilterTables& tables, const FrameListEntry& entry) {
    if (filter.errorsOnly && entry.Accepted()) return false;
    const qint32 meter = entry.MeterIndex();
    if ((filter.meter || !filter.medium.isEmpty()) && (meter < 0 || !tables.meterShown[static_cast<std::size_t>(meter)]))
        return false;
    if (filter.text.isEmpty()) return true;
    if (meter >= 0 && tables.meterFound[static_cast<std::size_t>(meter)]) return true;
    if (const std::optional<int> address = entry.PrimaryAddress(); address && tables.addressFound[static_cast<std::size_t>(*address)])
        return true;
    return !entry.Accepted() && tables.errorFound[static_cast<std::size_t>(entry.ErrorIndex())];
}

// The places of texts in their locale-aware order, equal texts sharing one.
std::vector<int> Ranks(const std::vector<QString>& texts) {
    std::vector<int> byText(texts.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(),
              [&texts](int a, int b) { return QString::localeAwareCompare(texts[static_cast<std::size_t>(a)], texts[static_cast<std::size_t>(b)]) < 0; });
    std::vector<int> ranks(texts.size());
    int rank = 0;
    for (std::size_t k = 0; k < byText.size(); ++k) {
        const auto text = static_cast<std::size_t>(byText[k]);
        if (k > 0 && QString::localeAwareCompare(texts[static_cast<std::size_t>(byText[k - 1])], texts[text]) != 0) ++rank;
        ranks[text] = rank;
    }
    return ranks;
}

// A row's place in the column's order, 16 bytes so that a million sort
// quickly: its value (none: after every value, rising), then its place
// among the frames alike in the column.
struct SortKey {
    double value = 0;
    qint32 tie = 0;
    qint32 row = 0;
};
constexpr double NoValue = std::numeric_limits<double>::infinity();

// The column's value of each row, as a number to compare: texts by their ranks.
std::function<double(const FrameListEntry&)> ValueOf(const FrameList& list, int column) {
    const auto value = [](const auto& held) { return held ? static_cast<double>(*held) : NoValue; };
    switch (column) {
    case 1: return [value](const FrameListEntry& entry) { return value(entry.Moment()); };
    case 2: return [value](const FrameListEntry& entry) { return value(entry.PrimaryAddress()); };
    case 3: return [value](const FrameListEntry& entry) { return value(entry.Id()); };
    case 4: {
        // A frame without a meter has no medium: an empty text, which sorts first.
        std::vector<QString> media{QString()};
        for (const MeterKey& meter : list.Meters()) media.push_back(MediumText(meter.medium));
        return [ranks = Ranks(media)](const FrameListEntry& entry) {
            return static_cast<double>(ranks[static_cast<std::size_t>(entry.MeterIndex() + 1)]);
        };
    }
    case 5: {
        std::vector<QString> results{AcceptedResult()};
        results.insert(results.end(), list.Errors().begin(), list.Errors().end());
        return [ranks = Ranks(results)](const FrameListEntry& entry) {
            return static_cast<double>(ranks[static_cast<std::size_t>(entry.ErrorIndex() + 1)]);
        };
    }
    default: return [](const FrameListEntry&) { return 0.0; }; // the log's order itself
    }
}

// The place of each row among frames alike in the column: by their byte in
// the log, and of frames at one byte (read from a meter, not from a log) the
// later row last when rising, first when falling, so that the falling order,
// which reverses the places, still leaves those in the order they came.
std::vector<qint32> TiePlaces(const FrameList& list, bool descending) {
    std::vector<qint32> places(static_cast<std::size_t>(list.size()));
    std::iota(places.begin(), places.end(), 0);
    bool inOrder = true;
    for (qsizetype row = 1; row < list.size() && inOrder; ++row) inOrder = list[row - 1].Position() < list[row].Position();
    if (inOrder) return places;
    std::vector<qint32> byPlace = places;
    std::sort(byPlace.begin(), byPlace.end(), [&list, descending](qint32 a, qint32 b) {
        const qint64 first = list[a].Position();
        const qint64 second = list[b].Position();
        return first != second ? first < second : (descending ? a > b : a < b);
    });
    for (std::size_t place = 0; place < byPlace.size(); ++place) places[static_cast<std::size_t>(byPlace[place])] = static_cast<qint32>(place);
    return places;
}

} // namespace

std::vector<qint32> ShownRows(const FrameList& list, const FrameListOrder& order) {
    std::vector<qint32> rows;
    rows.reserve(static_cast<std::size_t>(list.size()));
    if (order.filter.IsEmpty()) {
        rows.resize(static_cast<std::size_t>(list.size()));
        std::iota(rows.begin(), rows.end(), 0);
    } else {
        const FilterTables tables = TablesFor(list, order.filter);
        for (qsizetype row = 0; row < list.size(); ++row)
            if (Accepts(order.filter, tables, list[row])) rows.push_back(static_cast<qint32>(row));
    }
    if (order.column < 0 && !order.descending) return rows;

    const auto valueOf = ValueOf(list, order.column);
    const std::vector<qint32> ties = TiePlaces(list, order.descending);
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (qint32 row : rows) keys.push_back({valueOf(list[row]), ties[static_cast<std::size_t>(row)], row});
    // Every key differs in its tie, so the quicker unstable sort gives one order only.
    if (order.descending)
        std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return a.value != b.value ? a.value > b.value : a.tie > b.tie; });
    else
        std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return a.value != b.value ? a.value < b.value : a.tie < b.tie; });
    for (std::size_t k = 0; k < keys.size(); ++k) rows[k] = keys[k].row;
    return rows;
}

QString ShownCount(qsizetype shown, qsizetype total) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    return QStringLiteral("показано %1 из %2").arg(russian.toString(shown), russian.toString(total));
}

} // namespace report
