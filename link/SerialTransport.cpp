#include "SerialTransport.h"

#include <QFileInfo>

namespace meterlink {
namespace {

// A port's name ("COM3", "ttyUSB0") is the system's to look up; a file of
// that name in the current folder is meant as itself.
QString PortName(const QString& device) {
    const QFileInfo file(device);
    return file.isRelative() && file.exists() ? file.absoluteFilePath() : device;
}

// A few bytes of a request leave even a slow line at once; a port that takes
// longer to take them is stuck.
constexpr int WriteTimeoutMs = 2000;

} // namespace

SerialTransport::SerialTransport(const QString& device, int baud, bool evenParity)
    : DeviceTransport(device, WriteTimeoutMs) {
    device_.setPortName(PortName(device));
    if (!device_.open(QIODevice::ReadWrite)) Fail(QStringLiteral("cannot open: ") + device_.errorString());
    // A pseudo-terminal, as socat and serial-over-network bridges give,
    // has no parity: it is used without, and the user is told.
    bool configured = Configure(baud, evenParity);
    if (!configured && evenParity) {
        const QString refusal = device_.errorString();
        device_.clearError();
        configured = Configure(baud, false);
        if (configured)
            warnings_.append(QStringLiteral("%1: even parity refused (%2); used without parity").arg(device, refusal));
    }
    if (!configured)
        Fail(QStringLiteral("cannot set %1 baud %2: %3").arg(baud).arg(evenParity ? "8E1" : "8N1", device_.errorString()));
}

bool SerialTransport::Configure(int baud, bool evenParity) {
    return device_.setBaudRate(baud) && device_.setDataBits(QSerialPort::Data8) &&
           device_.setParity(evenParity ? QSerialPort::EvenParity : QSerialPort::NoParity) &&
           device_.setStopBits(QSerialPort::OneStop) && device_.setFlowControl(QSerialPort::NoFlowControl);
}

QByteArray SerialTransport::Read(qsizetype maxBytes, QDeadlineTimer deadline) {
    if (device_.bytesAvailable() == 0 && !device_.waitForReadyRead(RemainingMs(deadline))) {
        const QSerialPort::SerialPortError error = device_.error();
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
            Fail(QStringLiteral("closed: ") + device_.errorString());
        device_.clearError();
        return {};
    }
    return device_.read(maxBytes);
}

void SerialTransport::Close() { device_.close(); }

} // namespace meterlink
