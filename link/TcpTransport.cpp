#include "TcpTransport.h"

namespace meterlink {
namespace {

// Qt's own wait for a socket to pass bytes on: a gateway that holds a short
// request that long is gone.
constexpr int WriteTimeoutMs = 30'000;

} // namespace

TcpTransport::TcpTransport(const QString& host, quint16 port, std::chrono::milliseconds connectTimeout)
    : DeviceTransport(QStringLiteral("%1:%2").arg(host).arg(port), WriteTimeoutMs) {
    device_.connectToHost(host, port);
    if (device_.waitForConnected(static_cast<int>(connectTimeout.count()))) return;
    switch (device_.error()) {
    case QAbstractSocket::ConnectionRefusedError: Fail(QStringLiteral("refused: connection refused"));
    case QAbstractSocket::HostNotFoundError: Fail(QStringLiteral("cannot connect: host not found"));
    case QAbstractSocket::SocketTimeoutError:
        Fail(QStringLiteral("timeout: no connection within %1 ms").arg(connectTimeout.count()));
    default: Fail(QStringLiteral("cannot connect: ") + device_.errorString());
    }
}

QByteArray TcpTransport::Read(qsizetype maxBytes, QDeadlineTimer deadline) {
    if (device_.bytesAvailable() == 0 && !device_.waitForReadyRead(RemainingMs(deadline))) {
        if (device_.state() != QAbstractSocket::ConnectedState) Fail(QStringLiteral("closed: the connection was closed"));
        if (device_.error() != QAbstractSocket::SocketTimeoutError) Fail(QStringLiteral("closed: ") + device_.errorString());
        return {};
    }
    return device_.read(maxBytes);
}

void TcpTransport::Close() { device_.abort(); }

} // namespace meterlink
