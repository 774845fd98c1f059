#pragma once
// Many simulated meters on one pair of wires: each hears every request, and
// when several answer at once the master gets what their currents add up to.

#include "SimulatedMeter.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace sim {

// How the line shows meters answering at once.
enum class Collision {
    Garbled,     // their bytes overlaid: what no single meter sent
    SeveralAcks, // several E5 one after the other, where each answered E5
};

class SimulatedBus : public Line {
public:
    explicit SimulatedBus(Collision collision = Collision::SeveralAcks) : collision_(collision) {}

    // A meter at the primary address, its ID eight decimal digits
    // ("60001234"); manufacturer, version and medium as in its header.
    SimulatedMeter& Add(std::uint8_t primary, const QString& id, std::uint16_t manufacturer = 0x4ED4,
                        std::uint8_t version = 1, std::uint8_t medium = 4);
    [[nodiscard]] const std::vector<std::unique_ptr<SimulatedMeter>>& Meters() const { return meters_; }

    std::vector<Reply> Receive(const QByteArray& bytes, std::optional<int> lineBaud = std::nullopt) override;

private:
    [[nodiscard]] Reply Overlaid(const std::vector<Reply>& replies) const;

    Collision collision_;
    std::vector<std::unique_ptr<SimulatedMeter>> meters_;
    QByteArray received_;
};

// Meters whose IDs share their leading digits: `count` IDs from `prefix`
// followed by `suffixDigits` digits, taken from a fixed pseudo-random
// sequence, or counting up when `consecutive`. Primary addresses 1, 2, … up
// to 250, then 0. Returns their IDs.
QStringList AddMetersSharingPrefix(SimulatedBus& bus, int count, const QString& prefix, bool consecutive);

} // namespace sim
