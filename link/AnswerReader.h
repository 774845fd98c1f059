#pragma once
// Reads a meter's answer by its own framing: the single character E5, or a
// long frame 68 L L 68 C A CI data CS 16 whose length is known from its
// second byte. Nothing is ended by waiting for silence.

#include "LinkTiming.h"
#include "Transport.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace meterlink {

struct Answer {
    bool acknowledged = false; // E5
    QByteArray frame;          // the long frame, framing and checksum checked
};

// What a meter's reply to SND_NKE tells in a scan of the bus.
enum class Presence { Silent, Acknowledged, Garbled };

// "several meters answered: E5 E5": a collision is never called a timeout.
[[nodiscard]] QString Collided(const QByteArray& bytes);

class AnswerReader {
public:
    // cancel: when it turns true, every wait ends with a LinkError.
    AnswerReader(Transport& transport, LinkTiming timing, const std::atomic<bool>* cancel);

    // The answer to the request just sent. Bytes before a start byte are
    // skipped. It must be whole within the timing's deadline. Throws
    // AnswerError (timeout, framing, checksum, garbage) or LinkError (the
    // stream closed, cancelled).
    Answer Next();

    // Strict reading where several meters may answer at once: E5 alone is a
    // meter; any other bytes mean a collision.
    Presence ReadPresence();
    // E5 alone, or an AnswerError: silence, or the collision's bytes.
    void LoneAcknowledge();
    // Every byte until the line is quiet, from the first within the answer
    // timeout; empty for silence.
    QByteArray WholeReply();

    // Throws away what has arrived, and what arrives until the line has been
    // quiet for the given time, so that the rest of an earlier answer is not
    // taken for the answer to the next request. A line that does not go
    // quiet is left after the timing's deadline.
    void Drain(std::chrono::milliseconds quiet);

private:
    QByteArray ReadSome(qsizetype maxBytes, QDeadlineTimer deadline);
    std::uint8_t ByteBefore(QDeadlineTimer deadline, const char* missing);
    QByteArray LongFrameAfterStart(QDeadlineTimer whole);
    [[nodiscard]] QString Silence() const;

    Transport& transport_;
    LinkTiming timing_;
    const std::atomic<bool>* cancel_;
};

} // namespace meterlink
