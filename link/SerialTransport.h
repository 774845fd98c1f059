#pragma once
// A meter behind an M-Bus level converter on a serial port: 8 data bits, even
// parity, one stop bit, as EN 13757-2 prescribes.

#include "DeviceTransport.h"

#include <QSerialPort>

namespace meterlink {

class SerialTransport final : public DeviceTransport<QSerialPort> {
public:
    // Opens the port ("COM3", "/dev/ttyUSB0"), or throws LinkError naming it
    // and why. Without even parity only for a line that has none, such as the
    // pseudo-terminal of a simulated meter; a port that refuses even parity
    // is used without it, and Warnings() says so.
    SerialTransport(const QString& device, int baud, bool evenParity = true);

    QByteArray Read(qsizetype maxBytes, QDeadlineTimer deadline) override;
    void Close() override;
    [[nodiscard]] QStringList Warnings() const override { return warnings_; }

private:
    bool Configure(int baud, bool evenParity);

    QStringList warnings_;
};

} // namespace meterlink
