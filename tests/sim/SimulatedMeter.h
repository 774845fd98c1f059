#pragma once
// A meter on an M-Bus line, for tests of the master's side: it answers
// SND_NKE, REQ_UD2 (several telegrams; the frame count bit decides between
// the next one and the same one again) and selection by secondary address,
// commands that set its primary address and its baud rate and reset it,
// and misbehaves on request. It only turns requests into replies; the hosts
// (SimTcpMeter, SimPtyMeter) carry the bytes.

#include "SimLine.h"

#include <QByteArray>
#include <QByteArrayList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace sim {

enum class Fault {
    Silence,        // no reply at all
    GarbageFirst,   // bytes that are no start byte before the reply
    SlowBytes,      // the reply's bytes with a pause after each
    Drop,           // half the reply, then the connection or port goes away
    Garble,         // what two meters answering at once leave on the line
    BrokenChecksum, // a frame whose checksum is off by one
    BreakOff,       // half a frame, then silence
    ExtraByte,      // a frame with one byte more than its length announces
    AckForFrame,    // E5 where a frame was asked for
    WrongAddress,   // a frame that names address 12 as its sender
    OtherMeter,     // a frame of another meter: ID 99999999
    MasterControl,  // a frame with a master's C field, SND_UD (53)
    LateDuplicate,  // the frame, and once more after the pause
    Leftover,       // the frame, and after the pause another meter's frame
    AckCollision,   // E5 3F E5 where one meter would answer E5
    LateAck,        // E5 only after the pause
};

class SimulatedMeter : public Line {
public:
    static constexpr int Always = -1;

    // The telegrams are long frames; the first one's fixed header gives the
    // secondary address (ID, manufacturer, version, medium).
    SimulatedMeter(std::uint8_t primaryAddress, QByteArrayList telegrams);

    // The next `replies` replies misbehave (Always: every one). Faults that
    // spoil a frame leave E5 replies alone, and those of E5 leave frames
    // alone. `pause`: between the bytes of SlowBytes, before the second
    // frame or the late E5.
    void Misbehave(Fault fault, int replies = Always, std::chrono::milliseconds pause = std::chrono::milliseconds{20});

    // The first `replies` replies from now on are left alone; the fault
    // begins after them.
    void SpareFirst(int replies);

    std::vector<Reply> Receive(const QByteArray& bytes, std::optional<int> lineBaud = std::nullopt) override;

    // Every well-formed request received so far.
    [[nodiscard]] QByteArrayList Requests() const;
    [[nodiscard]] std::uint8_t Primary() const;
    [[nodiscard]] int Baud() const;
    // How many application resets (CI 50) it has had.
    [[nodiscard]] int Resets() const;

private:
    std::optional<QByteArray> Answer(const QByteArray& request);
    std::optional<QByteArray> AnswerShort(std::uint8_t control, std::uint8_t address);
    std::optional<QByteArray> AnswerSelection(const QByteArray& request);
    std::optional<QByteArray> AnswerCommand(const QByteArray& request);
    [[nodiscard]] bool Addressed(std::uint8_t address) const;
    std::vector<Reply> Spoil(QByteArray answer);

    mutable std::mutex mutex_;
    std::uint8_t primary_;
    QByteArrayList telegrams_;
    QByteArray received_;
    QByteArrayList requests_;
    bool selected_ = false;
    std::optional<bool> lastFrameCountBit_; // none since the last reset
    int current_ = 0;
    std::optional<Fault> fault_;
    int faultyReplies_ = 0;
    int sparedReplies_ = 0;
    std::chrono::milliseconds pause_{0};
    int baud_ = 2400;
    std::optional<int> nextBaud_; // taken on once the E5 that confirms it is out
    int resets_ = 0;
};

// The length of the request at the start of the bytes: 0 when more bytes are
// needed, -1 when the first byte starts none.
[[nodiscard]] qsizetype RequestLength(const QByteArray& bytes);

} // namespace sim
