/*
 * Plays one meter: Receive collects bytes, cuts them into frames with RequestLength, drops those
 * that fail WellFormed, lets Answer pick the reply and Spoil damage it as a test has ordered.
 * Selection, last frame count bit, current telegram, address and speed persist between calls and
 * decide later answers. The public methods take the mutex, since a host calls Receive on its own
 * thread while a test sets faults or reads counters. The private helpers rely on Receive holding
 * it.
 */
#include "SimulatedMeter.h"

#include "Telegrams.h"

#include <thread>

namespace sim {
namespace {

using namespace meterlink;

// In the long frame of a meter: the fixed header starts after 68 L L 68 C A CI.
constexpr qsizetype HeaderOffset = 7;
constexpr qsizetype SecondaryAddressSize = 8; // ID (4), manufacturer (2), version, medium
constexpr qsizetype SecondaryIdSize = 4;
constexpr std::uint8_t BroadcastWithAnswer = 254;
constexpr std::uint8_t BroadcastWithoutAnswer = 255;
constexpr std::uint8_t FrameCountValid = 0x10;
const QByteArray Garbage = QByteArray::fromHex("00FF1234");
const QByteArray Collision = QByteArray::fromHex("E17F");
const QByteArray Ack(1, static_cast<char>(Acknowledge));
const QByteArray AcksCollided = QByteArray::fromHex("E53FE5");
// Where a meter's long frame carries its C field, its address and its ID.
constexpr qsizetype ControlOffset = 4;
constexpr qsizetype AddressOffset = 5;
constexpr std::uint8_t StrangerAddress = 12;
const QByteArray StrangerId = QByteArray::fromHex("99999999");
const QByteArray MasterControlField(1, static_cast<char>(SND_UD));

std::uint8_t At(const QByteArray& bytes, qsizetype k) { return static_cast<std::uint8_t>(bytes[k]); }

// What a fault spoils: frames, E5 replies, or both.
bool Spoils(Fault fault, bool isFrame) {
    // A fault that needs a header or checksum to work on applies to frames only, since an E5 has
    // neither. The default covers faults that work on either kind.
    switch (fault) {
    case Fault::BrokenChecksum:
    case Fault::BreakOff:
    case Fault::ExtraByte:
    case Fault::AckForFrame:
    case Fault::WrongAddress:
    case Fault::OtherMeter:
    case Fault::MasterControl:
    case Fault::LateDuplicate:
    case Fault::Leftover: return isFrame;
    case Fault::AckCollision:
    case Fault::LateAck: return !isFrame;
    default: return true;
    }
}

// The frame with some of its bytes replaced, its checksum made right again.
QByteArray Rewritten(QByteArray frame, qsizetype offset, const QByteArray& bytes) {
    // The replacement is as long as what it replaces, so the length bytes stay right and only the
    // checksum has to follow.
    frame.replace(offset, bytes.size(), bytes);
    const qsizetype checksumAt = frame.size() - 2;
    frame[checksumAt] = static_cast<char>(Checksum(frame.mid(ControlOffset, checksumAt - ControlOffset)));
    return frame;
}

bool WellFormed(const QByteArray& request) {
    const qsizetype size = request.size();
    if (At(request, size - 1) != StopByte) return false;
    // The checksum covers what lies between the start bytes and itself: two bytes from index 1 in
    // a short frame, everything from index 4 in a long one.
    const qsizetype bodyStart = At(request, 0) == ShortFrameStart ? 1 : 4;
    return Checksum(request.mid(bodyStart, size - 2 - bodyStart)) == At(request, size - 2);
}

// The ID's digits match one by one, F matching any; the other fields match
// whole, FF matching any.
bool SelectionFits(std::uint8_t wanted, std::uint8_t own, bool idByte) {
    if (!idByte) return wanted == 0xFF || wanted == own;
    const auto digitFits = [](int w, int o) { return w == 0xF || w == o; };
    // A wanted byte 1F fits 12 and 19 but not 22, so a search can fix the ID one digit at a time.
    return digitFits(wanted >> 4, own >> 4) && digitFits(wanted & 0xF, own & 0xF);
}

// What a meter reads out of SND_UD to it (EN 13757-3): a new primary address
// (CI 51, DIF 01, VIF 7A, the address), an application reset (CI 50), a
// new baud rate (CI B8 to BF: 300 to 38400 baud).
constexpr std::uint8_t DataSendCI = 0x51;
constexpr std::uint8_t ApplicationResetCI = 0x50;
constexpr std::uint8_t FirstBaudCI = 0xB8;
constexpr std::uint8_t LastBaudCI = 0xBF;
constexpr int BaudOfFirstCI = 300;
const QByteArray NewAddressRecord = QByteArray::fromHex("017A");
constexpr qsizetype CIOffset = 6;
constexpr qsizetype DataOffset = 7;

} // namespace

// Tells the caller what to do with the front of its buffer: 0 means wait for more bytes, -1 means
// discard one byte, and a positive number is the size of a complete frame.
qsizetype RequestLength(const QByteArray& bytes) {
    if (bytes.isEmpty()) return 0;
    const std::uint8_t start = At(bytes, 0);
    if (start == ShortFrameStart) return bytes.size() < 5 ? 0 : 5;
    if (start != LongFrameStart) return -1;
    if (bytes.size() < 4) return 0;
    // The length byte leaves out the four start bytes, the checksum and the stop byte: 0x13 gives
    // 19 + 6 = 25.
    const qsizetype total = At(bytes, 1) + 6;
    return bytes.size() < total ? 0 : total;
}

SimulatedMeter::SimulatedMeter(std::uint8_t primaryAddress, QByteArrayList telegrams)
    : primary_(primaryAddress), telegrams_(std::move(telegrams)) {}

// A positive count of replies runs down as replies are spoiled, 0 spoils none, and a negative one
// lasts until the next call.
void SimulatedMeter::Misbehave(Fault fault, int replies, std::chrono::milliseconds pause) {
    const std::lock_guard lock(mutex_);
    fault_ = fault;
    faultyReplies_ = replies;
    pause_ = pause;
}

void SimulatedMeter::SpareFirst(int replies) {
    const std::lock_guard lock(mutex_);
    sparedReplies_ = replies;
}

QByteArrayList SimulatedMeter::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::uint8_t SimulatedMeter::Primary() const {
    const std::lock_guard lock(mutex_);
    return primary_;
}

int SimulatedMeter::Baud() const {
    const std::lock_guard lock(mutex_);
    return baud_;
}

int SimulatedMeter::Resets() const {
    const std::lock_guard lock(mutex_);
    return resets_;
}

std::vector<Reply> SimulatedMeter::Receive(const QByteArray& bytes, std::optional<int> lineBaud) {
    const std::lock_guard lock(mutex_);
    // Checked before the bytes are stored, so noise cannot become the start of a later frame.
    if (lineBaud && *lineBaud != baud_) return {}; // at another speed the bytes are noise to it
    received_.append(bytes);
    std::vector<Reply> replies;
    for (qsizetype length; (length = RequestLength(received_)) != 0;) {
        if (length < 0) {
            received_.remove(0, 1); // not a start byte: wait for the next one
            continue;
        }
        const QByteArray request = received_.first(length);
        received_.remove(0, length);
        // A damaged request is neither answered nor listed in Requests().
        if (!WellFormed(request)) continue;
        requests_.append(request);
        if (std::optional<QByteArray> answer = Answer(request))
            for (Reply& reply : Spoil(*answer)) replies.push_back(std::move(reply));
    }
    return replies;
}

bool SimulatedMeter::Addressed(std::uint8_t address) const {
    // Address 255 is left out because it must bring no answer. The selection address counts only
    // after a selection has matched.
    return address == primary_ || address == BroadcastWithAnswer || (address == SelectedMeterAddress && selected_);
}

std::optional<QByteArray> SimulatedMeter::Answer(const QByteArray& request) {
    if (At(request, 0) == ShortFrameStart) return AnswerShort(At(request, 1), At(request, 2));
    // Selection comes before the commands: it must reach a meter that is not selected yet, and one
    // that is selected would otherwise take it for a command.
    if (request.size() > 6 && At(request, 4) == SND_UD && At(request, 5) == SelectedMeterAddress &&
        At(request, 6) == SelectionCI)
        return AnswerSelection(request);
    if (request.size() > 6 && (At(request, ControlOffset) & ~FrameCountBit) == SND_UD &&
        Addressed(At(request, AddressOffset)))
        return AnswerCommand(request);
    return std::nullopt;
}

std::optional<QByteArray> SimulatedMeter::AnswerCommand(const QByteArray& request) {
    const std::uint8_t ci = At(request, CIOffset);
    // Cuts off the header before the data and the checksum and stop byte after it. Data 01 7A 05
    // thus makes 5 the new primary address.
    const QByteArray data = request.mid(DataOffset, request.size() - DataOffset - 2);
    if (ci == DataSendCI && data.size() == NewAddressRecord.size() + 1 && data.startsWith(NewAddressRecord))
        primary_ = At(data, NewAddressRecord.size());
    else if (ci == ApplicationResetCI && data.isEmpty())
        ++resets_;
    else if (ci >= FirstBaudCI && ci <= LastBaudCI && data.isEmpty())
        baud_ = BaudOfFirstCI << (ci - FirstBaudCI); // its E5 still goes out at the old speed: the bytes are decided
    else
        return std::nullopt;
    return Ack;
}

std::optional<QByteArray> SimulatedMeter::AnswerShort(std::uint8_t control, std::uint8_t address) {
    if (control == SND_NKE) {
        // A reset to 255 takes effect without an E5, so this stands before the test that would
        // turn the address away.
        if (address == BroadcastWithoutAnswer) lastFrameCountBit_.reset();
        if (!Addressed(address)) return std::nullopt;
        lastFrameCountBit_.reset();
        // A reset through the selection address also ends the selection; one to the primary
        // address leaves it in place.
        if (address == SelectedMeterAddress) selected_ = false;
        return Ack;
    }
    if ((control & ~FrameCountBit) != REQ_UD2 || !Addressed(address) || telegrams_.isEmpty()) return std::nullopt;
    // The frame count bit, valid as REQ_UD2 always marks it, tells a repeat
    // (same bit: the last telegram again) from a request for the next one.
    const bool frameCountBit = control & FrameCountBit;
    // The first request after a reset starts at the first telegram. With three telegrams, changing
    // bits then yield the second, the third and the first again.
    if (!(control & FrameCountValid) || !lastFrameCountBit_) current_ = 0;
    else if (*lastFrameCountBit_ != frameCountBit) current_ = (current_ + 1) % static_cast<int>(telegrams_.size());
    lastFrameCountBit_ = frameCountBit;
    // Its telegrams name it by the address it has now, once that was set.
    const QByteArray& telegram = telegrams_[current_];
    if (telegram.size() <= AddressOffset || At(telegram, AddressOffset) == primary_) return telegram;
    return Rewritten(telegram, AddressOffset, QByteArray(1, static_cast<char>(primary_)));
}

std::optional<QByteArray> SimulatedMeter::AnswerSelection(const QByteArray& request) {
    const QByteArray wanted = request.mid(7, SecondaryAddressSize);
    // The meter's own ID comes from its first telegram. Without telegrams this is empty, the size
    // test fails and no selection matches.
    const QByteArray own = telegrams_.value(0).mid(HeaderOffset, SecondaryAddressSize);
    bool matches = wanted.size() == SecondaryAddressSize && own.size() == SecondaryAddressSize;
    for (qsizetype k = 0; matches && k < SecondaryAddressSize; ++k)
        matches = SelectionFits(At(wanted, k), At(own, k), k < SecondaryIdSize);
    // A selection meant for another meter also deselects this one, so at most the matching meters
    // go on answering.
    selected_ = matches;
    if (!matches) return std::nullopt;
    // Makes the next REQ_UD2 start at the first telegram, whatever its frame count bit.
    lastFrameCountBit_.reset();
    return Ack;
}

std::vector<Reply> SimulatedMeter::Spoil(QByteArray answer) {
    const bool isFrame = answer.size() > 1;
    // Spared replies of either kind pass first and leave the fault's own count untouched.
    if (sparedReplies_ > 0) {
        --sparedReplies_;
        return {Reply{answer}};
    }
    // A reply the fault does not apply to goes out whole and does not use up the count.
    if (!fault_ || faultyReplies_ == 0 || !Spoils(*fault_, isFrame)) return {Reply{answer}};
    if (faultyReplies_ > 0) --faultyReplies_;
    // 25 bytes give 13. For a one-byte E5 this is 1, so Drop sends it whole before the line goes.
    const qsizetype half = answer.size() / 2 + 1;
    switch (*fault_) {
    case Fault::Silence: return {};
    case Fault::GarbageFirst: return {Reply{Garbage + answer}};
    case Fault::SlowBytes: return {Reply{answer, pause_}};
    case Fault::Drop: return {Reply{answer.first(half), {}, true}};
    case Fault::Garble: return {Reply{Collision}};
    case Fault::BrokenChecksum: answer[answer.size() - 2] = static_cast<char>(At(answer, answer.size() - 2) + 1); break;
    case Fault::BreakOff: answer.truncate(half); break;
    // A zero leaves the checksum right, so only the length bytes disagree with the frame.
    case Fault::ExtraByte: answer.insert(answer.size() - 2, '\0'); break;
    case Fault::AckForFrame: answer = Ack; break;
    case Fault::WrongAddress: answer = Rewritten(answer, AddressOffset, QByteArray(1, static_cast<char>(StrangerAddress))); break;
    case Fault::OtherMeter: answer = Rewritten(answer, HeaderOffset, StrangerId); break;
    case Fault::MasterControl: answer = Rewritten(answer, ControlOffset, MasterControlField); break;
    // The pause is the second reply's delay, so the copy arrives after the master already has a
    // good answer.
    case Fault::LateDuplicate: return {Reply{answer}, Reply{answer, {}, false, pause_}};
    // Here the late frame carries another meter's ID under a valid checksum, so only its content
    // shows that it does not belong.
    case Fault::Leftover: return {Reply{answer}, Reply{Rewritten(answer, HeaderOffset, StrangerId), {}, false, pause_}};
    case Fault::AckCollision: answer = AcksCollided; break;
    case Fault::LateAck: return {Reply{answer, {}, false, pause_}};
    }
    return {Reply{answer}};
}

// Blocks the calling thread for the whole reply, pauses included. The gap also follows the last
// byte, which holds back whatever is sent next.
void Play(const Reply& reply, const std::function<void(const QByteArray&)>& write) {
    std::this_thread::sleep_for(reply.delay);
    if (reply.gap.count() == 0) {
        write(reply.bytes);
        return;
    }
    for (char b : reply.bytes) {
        write(QByteArray(1, b));
        std::this_thread::sleep_for(reply.gap);
    }
}

} // namespace sim
