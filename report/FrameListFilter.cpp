#include "FrameListFilter.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <functional>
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

// A row's place in the column's order: frames without a value after those with one.
struct SortKey {
    bool missing = false;
    double value = 0;
    qint64 position = 0;
    qint32 row = 0;
};

// The column's value of each row, as a number to compare: texts by their ranks.
std::function<SortKey(const FrameListEntry&)> KeyOf(const FrameList& list, int column) {
    const auto key = [](std::optional<double> value, const FrameListEntry& entry) {
        return SortKey{!value, value.value_or(0), entry.Position(), static_cast<qint32>(entry.Row())};
    };
    switch (column) {
    case 1: return [key](const FrameListEntry& entry) { return key(entry.Moment(), entry); };
    case 2: return [key](const FrameListEntry& entry) {
        const std::optional<int> address = entry.PrimaryAddress();
        return key(address ? std::optional<double>(*address) : std::nullopt, entry);
    };
    case 3: return [key](const FrameListEntry& entry) {
        const std::optional<qint32> id = entry.Id();
        return key(id ? std::optional<double>(*id) : std::nullopt, entry);
    };
    case 4: {
        // A frame without a meter has no medium: an empty text, which sorts first.
        std::vector<QString> media{QString()};
        for (const MeterKey& meter : list.Meters()) media.push_back(MediumText(meter.medium));
        return [key, ranks = Ranks(media)](const FrameListEntry& entry) {
            return key(ranks[static_cast<std::size_t>(entry.MeterIndex() + 1)], entry);
        };
    }
    case 5: {
        std::vector<QString> results{AcceptedResult()};
        results.insert(results.end(), list.Errors().begin(), list.Errors().end());
        return [key, ranks = Ranks(results)](const FrameListEntry& entry) {
            return key(ranks[static_cast<std::size_t>(entry.ErrorIndex() + 1)], entry);
        };
    }
    default: return [key](const FrameListEntry& entry) { return key(0.0, entry); }; // the log's order itself
    }
}

bool Before(const SortKey& a, const SortKey& b) {
    if (a.missing != b.missing) return b.missing;
    if (a.value != b.value) return a.value < b.value;
    return a.position < b.position;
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

    const auto keyOf = KeyOf(list, order.column);
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (qint32 row : rows) keys.push_back(keyOf(list[row]));
    // Ties left in the log's order make every key distinct, so the quicker unstable sort gives the stable order.
    if (order.descending)
        std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return Before(b, a) || (!Before(a, b) && a.row < b.row); });
    else
        std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return Before(a, b) || (!Before(b, a) && a.row < b.row); });
    for (std::size_t k = 0; k < keys.size(); ++k) rows[k] = keys[k].row;
    return rows;
}

QString ShownCount(qsizetype shown, qsizetype total) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    return QStringLiteral("показано %1 из %2").arg(russian.toString(shown), russian.toString(total));
}

} // namespace report
