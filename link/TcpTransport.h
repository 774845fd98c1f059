#pragma once
// A meter behind an M-Bus gateway that passes the bytes through a TCP port.

#include "Transport.h"

#include <QTcpSocket>

#include <chrono>

namespace meterlink {

class TcpTransport final : public Transport {
public:
    // Connects, or throws LinkError naming HOST:PORT and why (refused, no such host, timeout).
    TcpTransport(const QString& host, quint16 port, std::chrono::milliseconds connectTimeout);

    void Write(const QByteArray& bytes) override;
    QByteArray Read(qsizetype maxBytes, QDeadlineTimer deadline) override;
    void Close() override;
    [[nodiscard]] QString Name() const override { return name_; }

private:
    [[noreturn]] void Fail(const QString& what) const;

    QTcpSocket socket_;
    QString name_;
};

} // namespace meterlink
