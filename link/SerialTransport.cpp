#include "SerialTransport.h"

#include "LinkError.h"

namespace meterlink {
namespace {

// A few bytes of a request leave even a slow line at once; a port that takes
// longer to take them is stuck.
constexpr int WriteTimeoutMs = 2000;

} // namespace

SerialTransport::SerialTransport(const QString& device, int baud, bool evenParity) : name_(device) {
    port_.setPortName(device);
    if (!port_.open(QIODevice::ReadWrite)) Fail(QStringLiteral("cannot open: ") + port_.errorString());
    const bool configured = port_.setBaudRate(baud) && port_.setDataBits(QSerialPort::Data8) &&
                            port_.setParity(evenParity ? QSerialPort::EvenParity : QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
                            port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) Fail(QStringLiteral("cannot set %1 baud %2: %3").arg(baud).arg(evenParity ? "8E1" : "8N1", port_.errorString()));
}

void SerialTransport::Fail(const QString& what) const {
    throw LinkError((name_ + QStringLiteral(": ") + what).toStdString());
}

void SerialTransport::Write(const QByteArray& bytes) {
    if (port_.write(bytes) != bytes.size()) Fail(QStringLiteral("closed: ") + port_.errorString());
    while (port_.bytesToWrite() > 0)
        if (!port_.waitForBytesWritten(WriteTimeoutMs)) Fail(QStringLiteral("closed: ") + port_.errorString());
}

QByteArray SerialTransport::Read(qsizetype maxBytes, QDeadlineTimer deadline) {
    if (port_.bytesAvailable() == 0 &&
        !port_.waitForReadyRead(RemainingMs(deadline))) {
        const QSerialPort::SerialPortError error = port_.error();
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
            Fail(QStringLiteral("closed: ") + port_.errorString());
        port_.clearError();
        return {};
    }
    return port_.read(maxBytes);
}

void SerialTransport::Close() { port_.close(); }

} // namespace meterlink
