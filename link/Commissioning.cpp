/*
 * Carries out the commands that change a meter, each over connections of its own. They share Send,
 * which opens the line, reaches the target, announces and then writes, so a target that does not
 * answer alone stops the command with nothing announced. What differs is the check before it and
 * the proof after it: a new address is scanned first and read back, a new speed is tried by
 * reaching the meter again, and a reset rests on its E5 alone.
 */
#include "Commissioning.h"

#include "LinkError.h"

#include <zorvik/Overloaded.h>

namespace meterlink {
namespace {

QString Hex(std::uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

QString TargetName(const MeterAddress& target) {
    return std::visit(mbus::Overloaded{
                          [](std::uint8_t primary) { return QStringLiteral("the meter at %1").arg(primary); },
                          [](const SecondaryId& id) { return QStringLiteral("the meter %1").arg(DigitsOf(id)); },
                      },
                      target);
}

// One meter, and one only, answers at the target.
void Reach(MeterLink& link, const MeterAddress& target) {
    // Both calls accept a lone E5 and nothing else, so a collision throws here once the retries
    // are used up.
    std::visit(mbus::Overloaded{
                   [&](std::uint8_t primary) { link.ReachOnly(primary); },
                   [&](const SecondaryId& id) { link.SelectSecondary(id); },
               },
               target);
}

// Opens the line, reaches the one meter, announces and sends the command.
// what: the announcement, %1 standing for the meter.
void Send(const ReadRequest& request, const std::atomic<bool>* cancel, const QString& what, std::uint8_t ci,
          const QByteArray& data, const Announce& announce) {
    const std::unique_ptr<Transport> transport = OpenFor(request, cancel);
    MeterLink link(*transport, request.timing, request.retries, cancel);
    Reach(link, request.address);
    const std::uint8_t address = LinkAddressOf(request.address);
    // The target's name fills the %1 inside the announcement first. Moving the meter at 5 to
    // address 7 gives "setting the primary address of the meter at 5 to 7 (SND_UD to 5, CI 51)".
    announce(QStringLiteral("%1 (SND_UD to %2, CI %3)")
                 .arg(what.arg(TargetName(request.address)))
                 .arg(address)
                 .arg(Hex(ci)));
    link.Command(QStringLiteral("SND_UD to %1 (CI %2)").arg(address).arg(Hex(ci)), SndUd(address, ci, data));
    transport->Close();
}

} // namespace

// Nothing means that the address names one meter. The commands below do not call this, so their
// caller has to ask.
std::optional<QString> AmbiguityOf(const MeterAddress& target) {
    return std::visit(
        mbus::Overloaded{
            [](std::uint8_t primary) -> std::optional<QString> {
                if (primary <= HighestPrimaryAddress) return std::nullopt;
                return QStringLiteral("address %1 reaches whichever meter answers there, not one meter by its address")
                    .arg(primary);
            },
            [](const SecondaryId& id) -> std::optional<QString> {
                // An F matches any digit: 6000123F selects every meter from 60001230 to 60001239.
                if (!DigitsOf(id).contains(QLatin1Char('F'))) return std::nullopt;
                return QStringLiteral("the secondary address %1 has open digits: it may select several meters")
                    .arg(DigitsOf(id));
            },
        },
        target);
}

void SetPrimaryAddress(const ReadRequest& request, std::uint8_t newAddress, const Announce& announce,
                       const std::atomic<bool>* cancel) {
    {
        // The block closes this connection before Send opens the same endpoint again.
        const std::unique_ptr<Transport> transport = OpenFor(request, cancel);
        MeterLink link(*transport, request.timing, request.retries, cancel);
        // A collision counts as a hit too, and so does the target itself if it already has the new
        // address.
        if (!link.Scan(newAddress, newAddress).isEmpty())
            throw LinkError(QStringLiteral("%1: a meter already answers at %2")
                                .arg(transport->Name())
                                .arg(newAddress)
                                .toStdString());
    }
    // The new address is appended, because %1 stays open until Send fills in the meter's name.
    Send(request, cancel, QStringLiteral("setting the primary address of %1 to ") + QString::number(newAddress),
         DataSendCI, NewAddressRecord(newAddress), announce);
    // The meter read at its new address confirms it.
    ReadRequest readBack = request;
    // From here the meter is read by its primary address, even if the command went to a secondary
    // one. ReadMeter throws if it does not answer there.
    readBack.address = newAddress;
    readBack.allTelegrams = false;
    ReadMeter(
        readBack, [](const QByteArray&) {}, cancel);
}

void SetBaudRate(const ReadRequest& request, int baud, const Announce& announce, const std::atomic<bool>* cancel) {
    // Looked up before the line is opened, so an unsupported speed sends nothing.
    const std::optional<std::uint8_t> ci = BaudRateCI(baud);
    if (!ci) throw LinkError(QStringLiteral("no M-Bus command switches a meter to %1 baud").arg(baud).toStdString());
    Send(request, cancel, QStringLiteral("switching %1 to ") + QString::number(baud) + QStringLiteral(" baud"), *ci, {},
         announce);
    ReadRequest atNewSpeed = request;
    if (auto* serial = std::get_if<SerialEndpoint>(&atNewSpeed.endpoint)) {
        serial->baud = baud;
        // The timing follows the speed: the wait for an answer falls from 288 ms at 2400 baud to
        // 185 ms at 9600. An answer timeout set by the user is replaced as well.
        atNewSpeed.timing = SerialTiming(baud);
    }
    atNewSpeed.warned = nullptr; // told once, at the first opening
    const std::unique_ptr<Transport> transport = OpenFor(atNewSpeed, cancel);
    MeterLink link(*transport, atNewSpeed.timing, atNewSpeed.retries, cancel);
    // The address is unchanged; a meter that did not switch stays silent or garbled at this speed,
    // and Reach throws.
    Reach(link, request.address);
    transport->Close();
}

void ResetApplication(const ReadRequest& request, const Announce& announce, const std::atomic<bool>* cancel) {
    Send(request, cancel, QStringLiteral("resetting the application of %1"), ApplicationResetCI, {}, announce);
}

} // namespace meterlink
