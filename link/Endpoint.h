#pragma once
// Where a meter is reached, and one read of it from start to end: the
// sequence that zorvik-read and the window's dialog share.

#include "LinkTiming.h"
#include "MeterLink.h"
#include "TappedTransport.h"
#include "Telegrams.h"
#include "Transport.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace meterlink {

struct SerialEndpoint {
    QString device;
    int baud = DefaultBaud;
    bool evenParity = true; // M-Bus is 8E1; off only for a simulated line without parity
};

struct TcpEndpoint {
    QString host;
    quint16 port = 0;
};

using Endpoint = std::variant<SerialEndpoint, TcpEndpoint>;

// "HOST:PORT" ("[::1]:PORT" for an IPv6 address); nothing when malformed.
[[nodiscard]] std::optional<TcpEndpoint> ParseHostPort(QStringView text);

// A gateway that has not accepted the connection by then will not.
inline constexpr std::chrono::milliseconds ConnectTimeout{5000};

// Opens the port or connects; throws LinkError naming the port or host.
// cancel: when it turns true, a wait for the connection ends.
[[nodiscard]] std::unique_ptr<Transport> Open(const Endpoint& endpoint, const std::atomic<bool>* cancel = nullptr);
// The timeouts that suit the line, or the user's answer timeout and gap between bytes.
[[nodiscard]] LinkTiming TimingFor(const Endpoint& endpoint, std::optional<std::chrono::milliseconds> answerTimeout,
                                   std::optional<std::chrono::milliseconds> gap = std::nullopt);

// A primary address (0..250) or a secondary ID.
using MeterAddress = std::variant<std::uint8_t, SecondaryId>;

struct ReadRequest {
    Endpoint endpoint;
    MeterAddress address = std::uint8_t{0};
    LinkTiming timing; // TimingFor(endpoint, …)
    int retries = DefaultRetries;
    bool allTelegrams = false; // follow DIF 0x1F to the last telegram
    // Told of what the user should know of the line (even parity refused).
    std::function<void(const QString&)> warned;
    LineTap tap; // every byte sent and received, when set
};

// Opens the request's endpoint, tells its warnings, taps it when asked.
[[nodiscard]] std::unique_ptr<Transport> OpenFor(const ReadRequest& request, const std::atomic<bool>* cancel = nullptr);
// The address to talk to once the meter is reached: its primary address, or 253.
[[nodiscard]] std::uint8_t LinkAddressOf(const MeterAddress& address);

// How a read ended: with the meter's last telegram, or at MaxTelegrams
// while the meter still announced more.
enum class ReadEnd { LastTelegram, TelegramCap };

// Resets or selects the meter, then reads its first telegram, or all of them.
// Each telegram goes to `received` as it arrives, before the next request.
// Throws LinkError.
ReadEnd ReadMeter(const ReadRequest& request, const std::function<void(const QByteArray&)>& received,
               const std::atomic<bool>* cancel = nullptr, const ProgressFn& progress = {});

} // namespace meterlink
