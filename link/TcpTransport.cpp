#include "TcpTransport.h"

#include "LinkError.h"

namespace meterlink {
TcpTransport::TcpTransport(const QString& host, quint16 port, std::chrono::milliseconds connectTimeout)
    : name_(QStringLiteral("%1:%2").arg(host).arg(port)) {
    socket_.connectToHost(host, port);
    if (socket_.waitForConnected(static_cast<int>(connectTimeout.count()))) return;
    switch (socket_.error()) {
    case QAbstractSocket::ConnectionRefusedError: Fail(QStringLiteral("refused: connection refused"));
    case QAbstractSocket::HostNotFoundError: Fail(QStringLiteral("cannot connect: host not found"));
    case QAbstractSocket::SocketTimeoutError:
        Fail(QStringLiteral("timeout: no connection within %1 ms").arg(connectTimeout.count()));
    default: Fail(QStringLiteral("cannot connect: ") + socket_.errorString());
    }
}

void TcpTransport::Fail(const QString& what) const { throw LinkError((name_ + QStringLiteral(": ") + what).toStdString()); }

void TcpTransport::Write(const QByteArray& bytes) {
    if (socket_.write(bytes) != bytes.size()) Fail(QStringLiteral("closed: ") + socket_.errorString());
    while (socket_.bytesToWrite() > 0)
        if (!socket_.waitForBytesWritten()) Fail(QStringLiteral("closed: ") + socket_.errorString());
}

QByteArray TcpTransport::Read(qsizetype maxBytes, QDeadlineTimer deadline) {
    if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(RemainingMs(deadline))) {
        if (socket_.state() != QAbstractSocket::ConnectedState) Fail(QStringLiteral("closed: the connection was closed"));
        if (socket_.error() != QAbstractSocket::SocketTimeoutError) Fail(QStringLiteral("closed: ") + socket_.errorString());
        return {};
    }
    return socket_.read(maxBytes);
}

void TcpTransport::Close() { socket_.abort(); }

} // namespace meterlink
