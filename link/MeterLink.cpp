/*
 * Holds the master's side of the M-Bus dialogue: it sends a request, has the AnswerReader read the
 * reply, and decides whether to repeat. Exchange is the path for requests that must be answered,
 * with retries and errors that name the step; Scan and Probe take silence and collisions as
 * results instead. The frame count bit, the selection, and the first and previous telegrams
 * describe the current meter. SndNke, ReachOnly or SelectSecondary therefore has to come before
 * ReqUd2, or Probe before ReadSelected.
 */
#include "MeterLink.h"

#include "LinkError.h"
#include "TelegramCheck.h"

namespace meterlink {
namespace {

QString Tries(int count) { return count == 1 ? QStringLiteral("1 try") : QStringLiteral("%1 tries").arg(count); }

} // namespace

MeterLink::MeterLink(Transport& transport, LinkTiming timing, int retries, const std::atomic<bool>* cancel,
                     ProgressFn progress)
    : transport_(transport), reader_(transport, timing, cancel), timing_(timing), retries_(retries),
      progress_(std::move(progress)) {}

void MeterLink::Send(const QByteArray& request) {
    // Bytes still waiting from an earlier exchange would be read as the answer to this request.
    reader_.Drain(std::chrono::milliseconds{0});
    transport_.Write(request);
}

// A failure of the line itself gets the step named after the port or host.
Answer MeterLink::Exchange(const QString& step, const QByteArray& request, Expect expect, std::uint8_t address) {
    if (progress_) progress_(step);
    const QString port = transport_.Name() + QStringLiteral(": ");
    // Retries come on top of the first try: 2 retries make 3 attempts.
    const int attempts = retries_ + 1;
    for (int attempt = 1;; ++attempt) {
        try {
            Send(request);
            return ReadAnswer(expect, address);
        } catch (const Cancelled&) {
            // Cancelled is a LinkError, and the last handler would rethrow it as a plain one,
            // losing its type.
            throw;
        } catch (const AnswerError& failure) {
            if (attempt == attempts)
                throw AnswerError(
                    (port + QStringLiteral("%1: %2 (%3)").arg(step, QString::fromStdString(failure.what()), Tries(attempts)))
                        .toStdString());
            reader_.Drain(timing_.interByte);
        } catch (const LinkError& failure) {
            const QString what = QString::fromStdString(failure.what());
            // The port's name is cut from the inner message so that it appears once: "COM3:
            // closed: x" becomes "COM3: REQ_UD2 to 5: closed: x".
            throw LinkError((port + step + QStringLiteral(": ") + (what.startsWith(port) ? what.mid(port.size()) : what))
                                .toStdString());
        }
    }
}

Answer MeterLink::ReadAnswer(Expect expect, std::uint8_t address) {
    // LoneAck fails on any byte besides one E5, which exposes a second meter; Ack is content with
    // an E5 as the first answer.
    if (expect == Expect::LoneAck) {
        reader_.LoneAcknowledge();
        return {true, {}};
    }
    Answer answer = reader_.Next();
    if (expect == Expect::Ack) {
        if (!answer.acknowledged) throw AnswerError("a frame where E5 was expected");
        return answer;
    }
    // The last telegram once more, sent late, is no answer to this request;
    // the answer comes after it.
    if (!previous_.isEmpty() && answer.frame == previous_) {
        try {
            answer = reader_.Next();
        } catch (const AnswerError& failure) {
            // Still an AnswerError, so Exchange repeats the request.
            throw AnswerError(std::string("the previous telegram again, then ") + failure.what());
        }
    }
    if (answer.acknowledged) throw AnswerError("E5 where a frame was expected");
    CheckTelegram(answer.frame, address, selection_, first_);
    return answer;
}

void MeterLink::Reset() {
    // After a reset or a selection the first REQ_UD2 carries the bit set.
    frameCountBit_ = true;
    selection_.reset();
    first_.clear();
    previous_.clear();
}

void MeterLink::SndNke(std::uint8_t address) {
    Exchange(QStringLiteral("SND_NKE to %1").arg(address), ShortFrame(SND_NKE, address), Expect::Ack);
    Reset();
}

void MeterLink::SelectSecondary(const SecondaryId& id) {
    // Only a meter that is selected answers here, so silence is as good as E5.
    if (progress_) progress_(QStringLiteral("SND_NKE to %1").arg(SelectedMeterAddress));
    Send(ShortFrame(SND_NKE, SelectedMeterAddress));
    try {
        // Only a missing or broken answer is passed over; a closed line or a cancel still ends the
        // selection.
        reader_.Next();
    } catch (const AnswerError&) {
        reader_.Drain(timing_.interByte);
    }
    Exchange(QStringLiteral("SND_UD to %1 (select)").arg(SelectedMeterAddress), SelectionFrame(id),
             Expect::LoneAck);
    // Reset clears selection_, so the new one is stored after it.
    Reset();
    selection_ = id;
}

QByteArray MeterLink::ReqUd2(std::uint8_t address) {
    QByteArray frame = Exchange(QStringLiteral("REQ_UD2 to %1").arg(address), meterlink::ReqUd2(address, frameCountBit_),
                                Expect::Telegram, address)
                           .frame;
    // Toggled only once a telegram has passed its checks. A repeat within Exchange carries the
    // same bit, which asks the meter for the same telegram again, so none is skipped.
    frameCountBit_ = !frameCountBit_;
    if (first_.isEmpty()) first_ = frame;
    previous_ = frame;
    return frame;
}

QList<ScanHit> MeterLink::Scan(int first, int last, const std::function<void(const ScanHit&)>& found) {
    QList<ScanHit> hits;
    for (int address = first; address <= last; ++address) {
        if (progress_) progress_(QStringLiteral("SND_NKE to %1").arg(address));
        Presence heard = Presence::Silent;
        // An E5 ends the tries, while garbled bytes are remembered but tried again. With 2
        // retries, silent, garbled, silent is reported as a collision; garbled, then E5 is one
        // meter.
        for (int attempt = 0; attempt <= retries_ && heard != Presence::Acknowledged; ++attempt) {
            Send(ShortFrame(SND_NKE, static_cast<std::uint8_t>(address)));
            const Presence presence = reader_.ReadPresence();
            if (presence != Presence::Silent) heard = presence;
        }
        if (heard != Presence::Silent) {
            hits.append({address, heard == Presence::Garbled});
            if (found) found(hits.back());
        } else {
            // A meter that answers late is not taken for the next address.
            reader_.Drain(timing_.interByte);
        }
    }
    return hits;
}

void MeterLink::ReachOnly(std::uint8_t address) {
    Exchange(QStringLiteral("SND_NKE to %1").arg(address), ShortFrame(SND_NKE, address), Expect::LoneAck);
    Reset();
}

Presence MeterLink::Probe(const SecondaryAddress& mask) {
    if (progress_)
        progress_(QStringLiteral("SND_UD to %1 (select %2)").arg(SelectedMeterAddress).arg(DigitsOf(mask.id)));
    // Sent once, without retries; several meters answering come back as Garbled, not as an
    // exception.
    Send(SelectionFrame(mask));
    const Presence presence = reader_.ReadPresence();
    if (presence == Presence::Silent) reader_.Drain(timing_.interByte);
    // The mask may match several meters, so no selection is kept, nor any telegram of an earlier
    // meter.
    Reset();
    return presence;
}

QByteArray MeterLink::ReadSelected(const SecondaryAddress& mask) {
    // Sends no selection itself: the meter must still be selected, as after a Probe with this mask
    // that was acknowledged.
    Reset();
    selection_ = mask.id;
    return ReqUd2(SelectedMeterAddress);
}

// If the E5 is lost, Exchange sends the frame again, so a command must bear being carried out
// twice.
void MeterLink::Command(const QString& step, const QByteArray& frame) { Exchange(step, frame, Expect::LoneAck); }

QByteArray MeterLink::Raw(const QByteArray& bytes) {
    if (progress_) progress_(QStringLiteral("raw bytes"));
    // One attempt, with the reply returned unchecked and the state for ReqUd2 left as it was.
    Send(bytes);
    return reader_.WholeReply();
}

} // namespace meterlink
