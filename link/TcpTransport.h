#pragma once
// A meter behind an M-Bus gateway that passes the bytes through a TCP port.

#include "DeviceTransport.h"

#include <QTcpSocket>

#include <chrono>

namespace meterlink {

class TcpTransport final : public DeviceTransport<QTcpSocket> {
public:
    // Connects, or throws LinkError naming HOST:PORT and why (refused, no such host, timeout).
    TcpTransport(const QString& host, quint16 port, std::chrono::milliseconds connectTimeout);

    QByteArray Read(qsizetype maxBytes, QDeadlineTimer deadline) override;
    void Close() override;
};

} // namespace meterlink
