/*
 * Turns a description of where a meter is reached into an open transport with fitting timeouts,
 * and performs one whole read over it. OpenFor builds on Open and adds the warnings and the tap,
 * and ReadMeter starts from it. A MeterLink then resets or selects the meter before the first
 * request, since its telegram sequence starts from there.
 */
#include "Endpoint.h"

#include "SerialTransport.h"
#include "TcpTransport.h"

#include <zorvik/Overloaded.h>

namespace meterlink {

std::optional<TcpEndpoint> ParseHostPort(QStringView text) {
    // The last colon splits the text, so the colons of an IPv6 host stay in the host: [::1]:80
    // gives the host ::1 and the port 80. No colon, or nothing before it, is malformed.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0) return std::nullopt;
    QStringView host = text.first(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.sliced(1, host.size() - 2);
    bool isNumber = false;
    const uint port = text.sliced(colon + 1).toUInt(&isNumber);
    // A host with colons passes only if the text starts with a bracket, since ::1:80 could be read
    // in two ways. A bracketed name without colons is refused too.
    if (!isNumber || port == 0 || port > 65535 || host.isEmpty() || host.contains(u':') != text.startsWith(u'['))
        return std::nullopt;
    return TcpEndpoint{host.toString(), static_cast<quint16>(port)};
}

std::unique_ptr<Transport> Open(const Endpoint& endpoint, const std::atomic<bool>* cancel) {
    return std::visit(mbus::Overloaded{
                          [](const SerialEndpoint& serial) -> std::unique_ptr<Transport> {
                              return std::make_unique<SerialTransport>(serial.device, serial.baud, serial.evenParity);
                          },
                          [cancel](const TcpEndpoint& tcp) -> std::unique_ptr<Transport> {
                              return std::make_unique<TcpTransport>(tcp.host, tcp.port, ConnectTimeout, cancel);
                          },
                      },
                      endpoint);
}

std::unique_ptr<Transport> OpenFor(const ReadRequest& request, const std::atomic<bool>* cancel) {
    std::unique_ptr<Transport> transport = Open(request.endpoint, cancel);
    // Asked of the bare transport, before the tap takes ownership of it.
    if (request.warned)
        for (const QString& warning : transport->Warnings())
            request.warned(warning);
    if (!request.tap) return transport;
    return std::make_unique<TappedTransport>(std::move(transport), request.tap);
}

std::uint8_t LinkAddressOf(const MeterAddress& address) {
    const auto* primary = std::get_if<std::uint8_t>(&address);
    return primary ? *primary : SelectedMeterAddress;
}

LinkTiming TimingFor(const Endpoint& endpoint, std::optional<std::chrono::milliseconds> answerTimeout,
                     std::optional<std::chrono::milliseconds> gap) {
    const LinkTiming line = std::visit(mbus::Overloaded{
                                           [](const SerialEndpoint& serial) { return SerialTiming(serial.baud); },
                                           [](const TcpEndpoint&) { return TcpTiming(); },
                                       },
                                       endpoint);
    // Each value replaces its own field only, and Deadline() follows. TCP has 688 ms for the
    // answer, 1197 for the longest frame and 514 for the gap, 2399 in all; an answer timeout of
    // 2000 ms makes that 3711.
    const LinkTiming answered = answerTimeout ? WithAnswerTimeout(line, *answerTimeout) : line;
    return gap ? WithGap(answered, *gap) : answered;
}

ReadEnd ReadMeter(const ReadRequest& request, const std::function<void(const QByteArray&)>& received,
               const std::atomic<bool>* cancel, const ProgressFn& progress) {
    const std::unique_ptr<Transport> transport = OpenFor(request, cancel);
    MeterLink link(*transport, request.timing, request.retries, cancel, progress);
    // Either call also puts the link's frame count bit back to its start, in step with the meter.
    std::visit(mbus::Overloaded{
                   [&](std::uint8_t primary) { link.SndNke(primary); },
                   [&](const SecondaryId& id) { link.SelectSecondary(id); },
               },
               request.address);
    const std::uint8_t address = LinkAddressOf(request.address);
    ReadEnd end = ReadEnd::LastTelegram;
    for (int telegram = 1;; ++telegram) {
        const QByteArray frame = link.ReqUd2(address);
        received(frame);
        // Tested before the cap, so a meter whose last telegram is exactly number MaxTelegrams
        // still ends as LastTelegram. Without allTelegrams the first telegram ends the read,
        // whatever it announces.
        if (!request.allTelegrams || !MoreTelegramsFollow(frame)) break;
        if (telegram == MaxTelegrams) {
            end = ReadEnd::TelegramCap;
            break;
        }
    }
    transport->Close();
    return end;
}

} // namespace meterlink
