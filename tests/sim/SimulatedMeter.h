#pragma once
// A meter on an M-Bus line, for tests of the master's side: it answers
// SND_NKE, REQ_UD2 (several telegrams; the frame count bit decides between
// the next one and the same one again) and selection by secondary address,
// and misbehaves on request. It only turns requests into replies; the hosts
// (SimTcpMeter, SimPtyMeter) carry the bytes.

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

// Bytes to send, how to pace them, and whether the line goes away after them.
struct Reply {
    QByteArray bytes;
    std::chrono::milliseconds gap{0}; // after each byte
    bool dropAfter = false;
    std::chrono::milliseconds delay{0}; // before the first byte
};

class SimulatedMeter {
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

    // Bytes from the master; the replies to the complete requests among them.
    std::vector<Reply> Receive(const QByteArray& bytes);

    // Every well-formed request received so far.
    [[nodiscard]] QByteArrayList Requests() const;

private:
    std::optional<QByteArray> Answer(const QByteArray& request);
    std::optional<QByteArray> AnswerShort(std::uint8_t control, std::uint8_t address);
    std::optional<QByteArray> AnswerSelection(const QByteArray& request);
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
};

// Sends the reply through `write`, byte by byte when it is paced.
void Play(const Reply& reply, const std::function<void(const QByteArray&)>& write);

} // namespace sim
