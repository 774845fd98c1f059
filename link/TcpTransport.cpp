#include "TcpTransport.h"

#include <QEventLoop>
#include <QTimer>

namespace meterlink {
namespace {

// Qt's own wait for a socket to pass bytes on: a gateway that holds a short
// request that long is gone.
constexpr int WriteTimeoutMs = 30'000;

} // namespace

// The connection is waited for in an event loop that looks at the cancel
// flag, so that a cancel ends even a wait for a gateway that never answers.
TcpTransport::TcpTransport(const QString& host, quint16 port, std::chrono::milliseconds connectTimeout,
                           const std::atomic<bool>* cancel)
    : DeviceTransport(QStringLiteral("%1:%2").arg(host).arg(port), WriteTimeoutMs) {
    const QDeadlineTimer deadline(connectTimeout);
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    device_.connectToHost(host, port);
    QEventLoop waiting;
    QTimer look;
    QObject::connect(&device_, &QTcpSocket::connected, &waiting, &QEventLoop::quit);
    QObject::connect(&device_, &QTcpSocket::errorOccurred, &waiting, &QEventLoop::quit);
    QObject::connect(&look, &QTimer::timeout, &waiting, [&] {
        if (cancelled() || deadline.hasExpired()) waiting.quit();
    });
    look.start(CancelPoll);
    if (device_.state() != QAbstractSocket::ConnectedState && device_.state() != QAbstractSocket::UnconnectedState)
        waiting.exec();
    if (device_.state() == QAbstractSocket::ConnectedState) return;
    if (cancelled()) throw Cancelled((Name() + QStringLiteral(": cancelled")).toStdString());
    if (device_.state() != QAbstractSocket::UnconnectedState)
        Fail(QStringLiteral("timeout: no connection within %1 ms").arg(connectTimeout.count()));
    switch (device_.error()) {
    case QAbstractSocket::ConnectionRefusedError: Fail(QStringLiteral("refused: connection refused"));
    case QAbstractSocket::HostNotFoundError: Fail(QStringLiteral("cannot connect: host not found"));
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
