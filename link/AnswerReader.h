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

class AnswerReader {
public:
    // cancel: when it turns true, every wait ends with a LinkError.
    AnswerReader(Transport& transport, LinkTiming timing, const std::atomic<bool>* cancel);

    // The answer to the request just sent. Bytes before a start byte are
    // skipped. Throws AnswerError (timeout, framing, checksum, garbage) or
    // LinkError (the stream closed, cancelled).
    Answer Next();

    // Strict reading for a scan: E5 alone is a meter; any other bytes mean
    // several meters answered at once.
    Presence ReadPresence();

    // Throws away what has arrived, and what arrives until the line has been
    // quiet for the given time, so that the rest of an earlier answer is not
    // taken for the answer to the next request.
    void Drain(std::chrono::milliseconds quiet);

private:
    QByteArray ReadSome(qsizetype maxBytes, QDeadlineTimer deadline);
    std::uint8_t ByteBefore(QDeadlineTimer deadline, const char* missing);
    QByteArray LongFrameAfterStart();

    Transport& transport_;
    LinkTiming timing_;
    const std::atomic<bool>* cancel_;
};

} // namespace meterlink
