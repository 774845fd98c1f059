#pragma once
// A byte stream to a meter: a serial port behind an M-Bus level converter, a
// TCP gateway, or a simulated meter in tests.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>

namespace meterlink {

class Transport {
public:
    virtual ~Transport() = default;

    // Sends all bytes; throws LinkError when the stream fails.
    virtual void Write(const QByteArray& bytes) = 0;
    // Waits until the deadline for at least one byte and returns at most
    // maxBytes; empty when the deadline passed. Throws LinkError when the
    // stream closed or failed.
    virtual QByteArray Read(qsizetype maxBytes, QDeadlineTimer deadline) = 0;
    virtual void Close() = 0;
    // The port or host, as error messages name it.
    [[nodiscard]] virtual QString Name() const = 0;
    // What the user should know of how the line is used: even parity that
    // the port refused, say.
    [[nodiscard]] virtual QStringList Warnings() const { return {}; }
};

// How often a wait looks at the cancel flag.
inline constexpr std::chrono::milliseconds CancelPoll{50};

// What is left of a deadline, for Qt's waits that take milliseconds.
[[nodiscard]] inline int RemainingMs(QDeadlineTimer deadline) {
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace meterlink
