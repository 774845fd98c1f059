#pragma once
// Commands that change a meter: a new primary address, a new baud rate, an
// application reset. Each first makes sure that one meter only answers at
// the target (a collision stops it before anything is written), says what it
// is about to send, sends it, and confirms the change where the meter can.

#include "Endpoint.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace meterlink {

// Told, before the write, what is about to be written to whom.
using Announce = std::function<void(const QString&)>;

// Why a command to this address could reach more than one meter, or nothing.
[[nodiscard]] std::optional<QString> AmbiguityOf(const MeterAddress& target);

// SND_UD with CI 51, DIF 01, VIF 7A; then the meter is read at its new
// address. Refused when a meter already answers there.
void SetPrimaryAddress(const ReadRequest& request, std::uint8_t newAddress, const Announce& announce,
                       const std::atomic<bool>* cancel = nullptr);
// SND_UD with CI B8 to BF, confirmed by E5 at the old speed; then the meter
// is reached again at the new speed (over a serial port; a TCP gateway's
// speed on the bus is its own setting).
void SetBaudRate(const ReadRequest& request, int baud, const Announce& announce,
                 const std::atomic<bool>* cancel = nullptr);
// SND_UD with CI 50.
void ResetApplication(const ReadRequest& request, const Announce& announce, const std::atomic<bool>* cancel = nullptr);

} // namespace meterlink
