/*
 * Reads meters' answers from a transport and tells a proper answer from silence, a collision or a
 * damaged frame. Next takes the first start byte it meets and returns either an acknowledgement or
 * a long frame that passed its length, stop byte and checksum tests. ReadPresence and
 * LoneAcknowledge gather the whole reply first and compare it with a single E5. Three limits
 * apply: one for the first byte, one for the gap between bytes and one for the whole exchange.
 * Nearly all waiting goes through ReadSome, which also watches the cancel flag.
 */
#include "AnswerReader.h"

#include "LinkError.h"
#include "Telegrams.h"

#include <algorithm>
#include <chrono>

namespace meterlink {
namespace {

// The longest long frame: L = 255. More garbage than that before a start
// byte is not a late answer but a wrong line speed or a wrong device.
constexpr int MaxGarbage = 261;
// Start, L, L, start before the L bytes from C to the checksum, then the stop byte.
constexpr int FrameHeadSize = mbus::ControlFieldOffset;

// A collision's bytes are shown this far.
constexpr qsizetype ShownBytes = 8;

QString Hex(std::uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

// Nine bytes show as eight and an ellipsis; the minimum keeps first() within a shorter array.
QString Shown(const QByteArray& bytes) {
    const QString hex = QString::fromLatin1(bytes.first(std::min(bytes.size(), ShownBytes)).toHex(' ').toUpper());
    return bytes.size() > ShownBytes ? hex + QStringLiteral(" …") : hex;
}

[[noreturn]] void Fail(const QString& what) { throw AnswerError(what.toStdString()); }

} // namespace

// `cancel` may be null, and then reads cannot be cancelled. Otherwise the flag must outlive the
// reader, which keeps the pointer.
AnswerReader::AnswerReader(Transport& transport, LinkTiming timing, const std::atomic<bool>* cancel)
    : transport_(transport), timing_(timing), cancel_(cancel) {}

// Waits in slices of at most CancelPoll so that the cancel flag is looked at between them. An
// empty result means the deadline has passed; a filled one may hold fewer than maxBytes. Even an
// expired deadline gets one Read, which can pick up bytes already waiting.
QByteArray AnswerReader::ReadSome(qsizetype maxBytes, QDeadlineTimer deadline) {
    for (;;) {
        if (cancel_ && cancel_->load()) throw Cancelled((transport_.Name() + QStringLiteral(": cancelled")).toStdString());
        const QDeadlineTimer slice = std::min(deadline, QDeadlineTimer(CancelPoll));
        QByteArray bytes = transport_.Read(maxBytes, slice);
        if (!bytes.isEmpty() || deadline.hasExpired()) return bytes;
    }
}

std::uint8_t AnswerReader::ByteBefore(QDeadlineTimer deadline, const char* missing) {
    const QByteArray b = ReadSome(1, deadline);
    if (b.isEmpty()) Fail(QString::fromLatin1(missing));
    return static_cast<std::uint8_t>(b[0]);
}

QString Collided(const QByteArray& bytes) { return QStringLiteral("several meters answered: %1").arg(Shown(bytes)); }

QString AnswerReader::Silence() const {
    return QStringLiteral("timeout: no answer within %1 ms").arg(timing_.answer.count());
}

Answer AnswerReader::Next() {
    const QDeadlineTimer whole(timing_.Deadline());
    // Set once, before the loop, so garbage does not extend the wait for a start byte.
    const QDeadlineTimer answerDeadline(timing_.answer);
    QByteArray garbage;
    while (garbage.size() <= MaxGarbage) {
        const QByteArray b = ReadSome(1, answerDeadline);
        if (b.isEmpty() && garbage.isEmpty()) Fail(Silence());
        // Bytes that end without a start byte among them are what meters
        // answering at once leave on the line.
        if (b.isEmpty()) Fail(Collided(garbage));
        const auto start = static_cast<std::uint8_t>(b[0]);
        if (start == Acknowledge) {
            // Bytes right behind the E5 are other meters' answers to the same request.
            const QByteArray behind = transport_.Read(MaxGarbage, QDeadlineTimer(0));
            // The E5 is put back in front so that the message shows the reply from its first byte.
            if (!behind.isEmpty()) Fail(Collided(b + behind));
            return {true, {}};
        }
        // Garbage ahead of the 68 is dropped. A stray 68 is taken for a start as well, and the
        // framing checks then decide.
        if (start == LongFrameStart) return {false, LongFrameAfterStart(whole)};
        garbage.append(b);
    }
    Fail(QStringLiteral("garbage: no start byte in %1 bytes: %2").arg(garbage.size()).arg(Shown(garbage)));
}

// Next has already consumed the start byte, so the frame is seeded with it.
QByteArray AnswerReader::LongFrameAfterStart(QDeadlineTimer whole) {
    QByteArray frame(1, static_cast<char>(LongFrameStart));
    // Each call starts a new gap limit, capped by `whole`, so a slow trickle of bytes cannot go on
    // without end.
    const auto next = [&] { return std::min(QDeadlineTimer(timing_.interByte), whole); };
    const std::uint8_t length = ByteBefore(next(), "timeout: the frame broke off after its start byte");
    const std::uint8_t repeated = ByteBefore(next(), "timeout: the frame broke off after its length");
    // Checked before the length is used, since a damaged one would make the loop wait for the
    // wrong number of bytes.
    if (repeated != length)
        Fail(QStringLiteral("framing: length bytes %1 and %2 differ").arg(Hex(length), Hex(repeated)));
    frame.append(static_cast<char>(length)).append(static_cast<char>(repeated));
    // L = 15 makes 4 + 15 + 2 = 21 bytes. Even L = 0 makes 6, so the fixed positions read below
    // exist.
    const qsizetype total = FrameHeadSize + length + 2;
    while (frame.size() < total) {
        const QByteArray bytes = ReadSome(total - frame.size(), next());
        // Both cases are an empty read; the whole limit is tested first to tell a slow frame from
        // one that stopped.
        if (bytes.isEmpty() && whole.hasExpired())
            Fail(QStringLiteral("timeout: %1 of %2 bytes within %3 ms")
                     .arg(frame.size())
                     .arg(total)
                     .arg(timing_.Deadline().count()));
        if (bytes.isEmpty())
            Fail(QStringLiteral("timeout: %1 of %2 bytes, then silence").arg(frame.size()).arg(total));
        frame.append(bytes);
    }
    const auto at = [&](qsizetype k) { return static_cast<std::uint8_t>(frame[k]); };
    if (at(3) != LongFrameStart) Fail(QStringLiteral("framing: byte 4 is %1, not 68").arg(Hex(at(3))));
    if (at(total - 1) != StopByte) Fail(QStringLiteral("framing: stop byte %1, not 16").arg(Hex(at(total - 1))));
    // The sum runs from C up to the byte before the checksum, leaving out the head and the stop
    // byte.
    const std::uint8_t sum = Checksum(frame.mid(FrameHeadSize, length));
    if (sum != at(total - 2))
        Fail(QStringLiteral("checksum: computed %1, received %2").arg(Hex(sum), Hex(at(total - 2))));
    return frame;
}

// Collects until the line pauses for interByte, the whole limit passes or more than MaxGarbage
// bytes are in. Empty means that nothing came within the answer time.
QByteArray AnswerReader::WholeReply() {
    const QDeadlineTimer whole(timing_.Deadline());
    QByteArray reply = ReadSome(1, QDeadlineTimer(timing_.answer));
    while (!reply.isEmpty() && reply.size() <= MaxGarbage && !whole.hasExpired()) {
        const QByteArray more = ReadSome(MaxGarbage, std::min(QDeadlineTimer(timing_.interByte), whole));
        if (more.isEmpty()) break;
        reply.append(more);
    }
    return reply;
}

// Only exactly one E5 counts as acknowledged: E5 E5, as two meters may send, is garbled.
Presence AnswerReader::ReadPresence() {
    const QByteArray reply = WholeReply();
    if (reply.isEmpty()) return Presence::Silent;
    return reply == QByteArray(1, static_cast<char>(Acknowledge)) ? Presence::Acknowledged : Presence::Garbled;
}

void AnswerReader::LoneAcknowledge() {
    const QByteArray reply = WholeReply();
    if (reply.isEmpty()) Fail(Silence());
    if (reply != QByteArray(1, static_cast<char>(Acknowledge))) Fail(Collided(reply));
}

// Discards input until the line has been quiet for `quiet`. Every arrival restarts that wait, so
// `limit` ends it on a line that never falls silent.
void AnswerReader::Drain(std::chrono::milliseconds quiet) {
    const QDeadlineTimer limit(timing_.Deadline());
    while (!ReadSome(MaxGarbage, std::min(QDeadlineTimer(quiet), limit)).isEmpty() && !limit.hasExpired()) {
    }
}

} // namespace meterlink
