/*
 * Tests a received long frame in steps, from the fields it must have to those it may lack: the C
 * field, the sender's address, the ID against the selection, then the meter's identity against the
 * first telegram. The first mismatch throws AnswerError, and a plain return means that no test
 * made found one. The C field and address are read before any look at the size, so the caller
 * hands over a frame that has them.
 */
#include "TelegramCheck.h"

#include "AnswerLayout.h"
#include "LinkError.h"

#include <QString>

#include <algorithm>

namespace meterlink {
namespace {

using namespace answer;

// Fields lie low byte first in the frame; reversed, the bytes 17 43 26 09 read as 09264317.
QString HexOf(const QByteArray& frame, qsizetype from, qsizetype count) {
    QByteArray highFirst = frame.mid(from, count);
    std::reverse(highFirst.begin(), highFirst.end());
    return QString::fromLatin1(highFirst.toHex().toUpper());
}

// "ID 09264317, manufacturer 4ED4, medium 04"
QString Meter(const QByteArray& frame) {
    return QStringLiteral("ID %1, manufacturer %2, medium %3")
        .arg(HexOf(frame, IdAt, 4), HexOf(frame, ManufacturerAt, 2), HexOf(frame, MediumAt, 1));
}

bool Matches(const QByteArray& frame, const SecondaryId& selection) {
    // The wildcard counts on the wanted side only: an F in the meter's own ID does not fit a
    // decimal digit asked for.
    const auto digitFits = [](int wanted, int own) { return wanted == 0xF || wanted == own; };
    for (std::size_t k = 0; k < selection.bcd.size(); ++k) {
        const std::uint8_t wanted = selection.bcd[k];
        const std::uint8_t own = At(frame, IdAt + static_cast<qsizetype>(k));
        if (!digitFits(wanted >> 4, own >> 4) || !digitFits(wanted & 0xF, own & 0xF)) return false;
    }
    return true;
}

[[noreturn]] void Fail(const QString& what) { throw AnswerError(what.toStdString()); }

} // namespace

void CheckTelegram(const QByteArray& frame, std::uint8_t address, const std::optional<SecondaryId>& selection,
                   const QByteArray& first) {
    const std::uint8_t control = At(frame, ControlAt);
    // The two flag bits are masked out, so 08, 18, 28 and 38 all pass.
    if ((control & ~AccessDemandAndFlowControl) != RSP_UD)
        Fail(QStringLiteral("answer with C field %1, not RSP_UD").arg(HexOf(frame, ControlAt, 1)));
    const std::uint8_t sender = At(frame, AddressAt);
    if (address != SelectedMeterAddress && address != OnlyMeterAddress && sender != address)
        Fail(QStringLiteral("answer from address %1 to a request for %2").arg(sender).arg(address));
    // Too short to hold the ID: such a frame is accepted on its C field and address alone.
    if (frame.size() < ShortestWithHeader) return;
    if (selection && !Matches(frame, *selection)) {
        QByteArray wanted(reinterpret_cast<const char*>(selection->bcd.data()), static_cast<qsizetype>(selection->bcd.size()));
        std::reverse(wanted.begin(), wanted.end());
        Fail(QStringLiteral("answer of ID %1 to a selection of %2").arg(HexOf(frame, IdAt, 4), QString::fromLatin1(wanted.toHex().toUpper())));
    }
    // Empty for the first telegram of a read, which then has nothing to be compared with.
    if (first.size() < ShortestWithHeader) return;
    const QString meter = Meter(frame);
    const QString firstMeter = Meter(first);
    if (meter != firstMeter)
        Fail(QStringLiteral("answer of another meter: %1; the first telegram's: %2").arg(meter, firstMeter));
}

} // namespace meterlink
