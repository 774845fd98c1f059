#pragma once
// What the serial and the TCP transport share: a Qt device that carries the
// bytes, and the port's or host's name that every error begins with.

#include "LinkError.h"
#include "Transport.h"

#include <QString>

#include <utility>

namespace meterlink {

template <class Device> class DeviceTransport : public Transport {
public:
    void Write(const QByteArray& bytes) final {
        if (device_.write(bytes) != bytes.size()) Fail(QStringLiteral("closed: ") + device_.errorString());
        while (device_.bytesToWrite() > 0)
            if (!device_.waitForBytesWritten(writeTimeoutMs_)) Fail(QStringLiteral("closed: ") + device_.errorString());
    }
    [[nodiscard]] QString Name() const final { return name_; }

protected:
    // writeTimeoutMs: how long the device may take to pass a request on
    // before it counts as stuck.
    DeviceTransport(QString name, int writeTimeoutMs) : name_(std::move(name)), writeTimeoutMs_(writeTimeoutMs) {}

    // Throws LinkError "NAME: what".
    [[noreturn]] void Fail(const QString& what) const {
        throw LinkError((name_ + QStringLiteral(": ") + what).toStdString());
    }

    Device device_;

private:
    QString name_;
    int writeTimeoutMs_;
};

} // namespace meterlink
