#pragma once
// Carry a simulated meter's bytes: over TCP on the loopback interface, or
// over a pseudo-terminal that the link code opens as a serial port. Each
// host serves on a thread of its own until it is destroyed.

#include "SimulatedMeter.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

namespace sim {

// A port on 127.0.0.1 that was free a moment ago and is closed again: a
// connection there is refused.
[[nodiscard]] quint16 ClosedLoopbackPort();

class SimTcpMeter {
public:
    // Listens on 127.0.0.1 at a port the system picks.
    explicit SimTcpMeter(Line& line);
    ~SimTcpMeter();
    SimTcpMeter(const SimTcpMeter&) = delete;
    SimTcpMeter& operator=(const SimTcpMeter&) = delete;

    [[nodiscard]] quint16 Port() const { return port_; }
    [[nodiscard]] QString HostPort() const;

private:
    void Serve();

    Line& line_;
    std::atomic<bool> stop_ = false;
    std::atomic<quint16> port_ = 0;
    std::unique_ptr<QThread> thread_;
};

#ifdef Q_OS_UNIX
class SimPtyMeter {
public:
    // Opens a pseudo-terminal; the link code opens Device() as its serial port.
    explicit SimPtyMeter(Line& line);
    ~SimPtyMeter();
    SimPtyMeter(const SimPtyMeter&) = delete;
    SimPtyMeter& operator=(const SimPtyMeter&) = delete;

    [[nodiscard]] QString Device() const { return device_; }

private:
    void Serve();

    Line& line_;
    int master_ = -1;
    int slave_ = -1; // held open so the line stays up between the link's opens
    QString device_;
    std::atomic<bool> stop_ = false;
    std::unique_ptr<QThread> thread_;
};
#endif

} // namespace sim
