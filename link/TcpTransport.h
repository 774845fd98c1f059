#pragma once
// A meter behind an M-Bus gateway that passes the bytes through a TCP port.

#include "DeviceTransport.h"

#include <QTcpSocket>

#include <atomic>
#include <chrono>

namespace meterlink {

class TcpTransport final : public DeviceTransport<QTcpSocket> {
public:
    // Connects, or throws LinkError naming HOST:PORT and why (refused, no
    // such host, timeout, cancelled: when *cancel turns true).
    TcpTransport(const QString& host, quint16 port, std::chrono::milliseconds connectTimeout,
                 const std::atomic<bool>* cancel);

    QByteArray Read(qsizetype maxBytes, QDeadlineTimer deadline) override;
    void Close() override;
};

} // namespace meterlink
