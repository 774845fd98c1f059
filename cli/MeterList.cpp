/*
 * Turns a meter list file into addresses, stopping at the first line it can't use. ReadMeterList
 * strips and filters each line and hands it to AddressIn, which decides by length alone which kind
 * of address it is. The caller gets either a list with at least one meter or a message, never a
 * partial list.
 */
#include "MeterList.h"

#include <QFile>

namespace {

using namespace meterlink;

constexpr qsizetype SecondaryLength = 8;

// Exactly eight characters are taken as a secondary address, so "00000005" is not primary address
// 5. Text of another length must be a whole number in the primary range, which also makes the
// narrowing cast lossless.
std::optional<MeterAddress> AddressIn(const QString& text) {
    if (text.size() == SecondaryLength) {
        const std::optional<SecondaryId> id = ParseSecondaryId(text);
        if (id) return *id;
        return std::nullopt;
    }
    bool isNumber = false;
    const int primary = text.toInt(&isNumber);
    if (!isNumber || primary < LowestPrimaryAddress || primary > HighestPrimaryAddress) return std::nullopt;
    return static_cast<std::uint8_t>(primary);
}

} // namespace

std::variant<QList<MeterAddress>, QString> ReadMeterList(const QString& file) {
    QFile list(file);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("cannot read %1: %2").arg(file, list.errorString());
    QList<MeterAddress> meters;
    // The count goes up on skipped lines too, so the number in a message is the line's place in
    // the file.
    for (int number = 1; !list.atEnd(); ++number) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const std::optional<MeterAddress> meter = AddressIn(line);
        if (!meter)
            return QStringLiteral("%1:%2: '%3' is neither a primary address (0-250) nor a secondary one (8 digits)")
                .arg(file)
                .arg(number)
                .arg(line);
        meters.append(*meter);
    }
    // A file of only blank and # lines is an error, so a round has at least one meter to read.
    if (meters.isEmpty()) return QStringLiteral("%1 names no meter").arg(file);
    return meters;
}
