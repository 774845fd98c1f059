#pragma once
// The master's side of the EN 13757-2 link layer for the meters on one line:
// each request is a short, explicit sequence of telegrams, repeated only
// where a repeat is safe.

#include "AnswerReader.h"
#include "LinkTiming.h"
#include "Telegrams.h"
#include "Transport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace meterlink {

inline constexpr int DefaultRetries = 2;
// A meter that keeps announcing more telegrams is not read for ever.
inline constexpr int MaxTelegrams = 32;

// Which step the link is at, for a progress display: "REQ_UD2 → 5".
using ProgressFn = std::function<void(const QString& step)>;

struct ScanHit {
    int address = 0;
    bool collision = false; // a garbled answer: more than one meter at this address
};

class MeterLink {
public:
    // retries: how often a request is repeated after a failed exchange.
    MeterLink(Transport& transport, LinkTiming timing, int retries, const std::atomic<bool>* cancel = nullptr,
              ProgressFn progress = {});

    // SND_NKE: resets the meter's link layer; it confirms with E5. The next
    // REQ_UD2 starts with the frame count bit set.
    void SndNke(std::uint8_t address);
    // Selects the meter with this ID, after deselecting any other: SND_NKE to
    // 253 (answered only by a selected meter), SND_UD with CI 0x52, E5.
    void SelectSecondary(const SecondaryId& id);
    // REQ_UD2: one long frame. The frame count bit toggles after each good
    // exchange, so the meter sends its next telegram; a repeat after a failed
    // exchange keeps it, so the meter sends the same telegram again.
    QByteArray ReqUd2(std::uint8_t address);

    // SND_NKE to each address from first to last; lists who answered, each
    // told to `found` as soon as it has.
    QList<ScanHit> Scan(int first, int last, const std::function<void(const ScanHit&)>& found = {});
    // SND_NKE where one meter only may answer: several E5 or garbled bytes
    // are an AnswerError that names the collision.
    void ReachOnly(std::uint8_t address);

    // SND_UD with CI 0x52 and the mask: the meters that match it answer E5
    // and stay selected, the others deselect themselves.
    Presence Probe(const SecondaryAddress& mask);
    // REQ_UD2 to 253 after a probe with this mask that one meter acknowledged.
    QByteArray ReadSelected(const SecondaryAddress& mask);

    // A SND_UD that the one meter addressed confirms with E5 alone.
    void Command(const QString& step, const QByteArray& frame);
    // The bytes as they are; every byte that came back until the line was quiet.
    QByteArray Raw(const QByteArray& bytes);

private:
    enum class Expect {
        Ack,      // E5
        LoneAck,  // E5 and nothing else: other bytes are a collision
        Telegram, // a long frame, checked against the request
    };

    // Sends the request and reads its answer, repeating on AnswerError; the
    // last failure is thrown with the port, the step and the tries named, as
    // is a line that closed. address: where a telegram must come from.
    Answer Exchange(const QString& step, const QByteArray& request, Expect expect, std::uint8_t address = 0);
    Answer ReadAnswer(Expect expect, std::uint8_t address);
    void Send(const QByteArray& request);
    // A new read of a meter: no telegram yet to compare with.
    void Reset();

    Transport& transport_;
    AnswerReader reader_;
    LinkTiming timing_;
    int retries_;
    ProgressFn progress_;
    bool frameCountBit_ = true;
    std::optional<SecondaryId> selection_; // the meter was selected by this
    QByteArray first_;                     // of the telegrams read since the reset or selection
    QByteArray previous_;
};

// Whether the frame's data records end with DIF 0x1F: the meter has more
// records in its next telegram (EN 13757-3). A frame the decoder rejects
// announces nothing.
[[nodiscard]] bool MoreTelegramsFollow(const QByteArray& frame);

} // namespace meterlink
