#include "MeterLink.h"

#include "LinkError.h"

namespace meterlink {
namespace {

QString Tries(int count) { return count == 1 ? QStringLiteral("1 try") : QStringLiteral("%1 tries").arg(count); }

} // namespace

MeterLink::MeterLink(Transport& transport, LinkTiming timing, int retries, const std::atomic<bool>* cancel,
                     ProgressFn progress)
    : transport_(transport), reader_(transport, timing, cancel), timing_(timing), retries_(retries),
      progress_(std::move(progress)) {}

void MeterLink::Send(const QByteArray& request) {
    reader_.Drain(std::chrono::milliseconds{0});
    transport_.Write(request);
}

Answer MeterLink::Exchange(const QString& step, const QByteArray& request, bool wantFrame) {
    if (progress_) progress_(step);
    const int attempts = retries_ + 1;
    for (int attempt = 1;; ++attempt) {
        try {
            Send(request);
            Answer answer = reader_.Next();
            if (wantFrame && answer.acknowledged) throw AnswerError("E5 where a frame was expected");
            if (!wantFrame && !answer.acknowledged) throw AnswerError("a frame where E5 was expected");
            return answer;
        } catch (const AnswerError& failure) {
            if (attempt == attempts)
                throw AnswerError(QStringLiteral("%1: %2: %3 (%4)")
                                      .arg(transport_.Name(), step, QString::fromStdString(failure.what()),
                                           Tries(attempts))
                                      .toStdString());
            reader_.Drain(timing_.interByte);
        }
    }
}

void MeterLink::SndNke(std::uint8_t address) {
    Exchange(QStringLiteral("SND_NKE to %1").arg(address), ShortFrame(SND_NKE, address), false);
    frameCountBit_ = true;
}

void MeterLink::SelectSecondary(const SecondaryId& id) {
    // Only a meter that is selected answers here, so silence is as good as E5.
    if (progress_) progress_(QStringLiteral("SND_NKE to %1").arg(SelectedMeterAddress));
    Send(ShortFrame(SND_NKE, SelectedMeterAddress));
    try {
        reader_.Next();
    } catch (const AnswerError&) {
        reader_.Drain(timing_.interByte);
    }
    Exchange(QStringLiteral("SND_UD to %1 (select)").arg(SelectedMeterAddress), SelectionFrame(id), false);
    frameCountBit_ = true;
}

QByteArray MeterLink::ReqUd2(std::uint8_t address) {
    QByteArray frame =
        Exchange(QStringLiteral("REQ_UD2 to %1").arg(address), meterlink::ReqUd2(address, frameCountBit_), true).frame;
    frameCountBit_ = !frameCountBit_;
    return frame;
}

QList<ScanHit> MeterLink::Scan(int first, int last) {
    QList<ScanHit> hits;
    for (int address = first; address <= last; ++address) {
        if (progress_) progress_(QStringLiteral("SND_NKE to %1").arg(address));
        bool garbled = false;
        for (int attempt = 0; attempt <= retries_; ++attempt) {
            Send(ShortFrame(SND_NKE, static_cast<std::uint8_t>(address)));
            const Presence presence = reader_.ReadPresence();
            if (presence == Presence::Acknowledged) {
                hits.append({address, false});
                garbled = false;
                break;
            }
            garbled = garbled || presence == Presence::Garbled;
        }
        if (garbled) hits.append({address, true});
    }
    return hits;
}

} // namespace meterlink
