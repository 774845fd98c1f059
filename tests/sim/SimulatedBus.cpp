/*
 * Puts several simulated meters on one line and merges what they answer. Receive cuts the master's
 * bytes into requests, hands each to every meter and passes a lone reply on as it is, while
 * Overlaid turns several into one. AddMetersSharingPrefix fills a bus with distinct IDs for
 * searches by ID.
 */
#include "SimulatedBus.h"

#include "FrameBuilder.h"
#include "SimFrames.h"

#include <QSet>

#include <algorithm>
#include <random>

namespace sim {
namespace {

constexpr std::uint8_t Acknowledge = 0xE5;
constexpr int IdDigits = 8;
constexpr int HighestPrimary = 250;
// Bits of a late start that trail an overlay: no meter ends its answer so.
constexpr char TrailingNoise = 0x7F;

// The ID's BCD, low pair first as in a meter's header.
Bytes IdBytes(const QString& id) {
    Bytes bytes;
    // Walks the digit pairs from the back: "60001234" becomes 34 12 00 60. The ID must have eight
    // digits.
    for (int pair = IdDigits - 2; pair >= 0; pair -= 2)
        bytes.push_back(static_cast<std::uint8_t>(id[pair].digitValue() << 4 | id[pair + 1].digitValue()));
    return bytes;
}

bool AllAcks(const std::vector<Reply>& replies) {
    return std::all_of(replies.begin(), replies.end(),
                       [](const Reply& r) { return r.bytes == QByteArray(1, static_cast<char>(Acknowledge)); });
}

} // namespace

SimulatedMeter& SimulatedBus::Add(std::uint8_t primary, const QString& id, std::uint16_t manufacturer,
                                  std::uint8_t version, std::uint8_t medium) {
    Bytes header = IdBytes(id);
    // The manufacturer goes low byte first, 0x4ED4 as D4 4E. The four zero bytes complete the
    // header after the medium.
    for (std::uint8_t b : {static_cast<std::uint8_t>(manufacturer & 0xFF), static_cast<std::uint8_t>(manufacturer >> 8),
                           version, medium, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}})
        header.push_back(b);
    const QByteArray telegram = AsBytes(LongFrameWith({0x01, 0x13, primary}, header, 0x72, primary));
    meters_.push_back(std::make_unique<SimulatedMeter>(primary, QByteArrayList{telegram}));
    return *meters_.back();
}

// Each request goes whole to every meter, so that the answers to one request
// are known together.
std::vector<Reply> SimulatedBus::Receive(const QByteArray& bytes, std::optional<int> lineBaud) {
    // A request may arrive in pieces; its start stays here until the rest has come.
    received_.append(bytes);
    std::vector<Reply> overlaid;
    for (qsizetype length; (length = RequestLength(received_)) != 0;) {
        if (length < 0) {
            received_.remove(0, 1);
            continue;
        }
        const QByteArray request = received_.first(length);
        received_.remove(0, length);
        std::vector<Reply> replies;
        for (const auto& meter : meters_)
            for (Reply& reply : meter->Receive(request, lineBaud))
                replies.push_back(std::move(reply));
        // A lone reply keeps its gap, delay and drop. Replies are counted, not meters, so two from
        // one meter are overlaid as well.
        if (replies.size() == 1)
            overlaid.push_back(replies.front());
        else if (replies.size() > 1)
            overlaid.push_back(Overlaid(replies));
    }
    return overlaid;
}

Reply SimulatedBus::Overlaid(const std::vector<Reply>& replies) const {
    if (collision_ == Collision::SeveralAcks && AllAcks(replies))
        return Reply{QByteArray(static_cast<qsizetype>(replies.size()), static_cast<char>(Acknowledge))};
    // A bit sent as a space by any meter is a space on the line: the bytes AND.
    QByteArray line;
    // Replies are lined up at their first byte, and where a shorter one has ended the longer one
    // stands alone. E5 over 68 gives 60; two equal replies survive unchanged, which is why the
    // trailing noise byte is needed to make them a collision.
    for (const Reply& reply : replies)
        for (qsizetype k = 0; k < reply.bytes.size(); ++k) {
            if (k < line.size())
                line[k] = static_cast<char>(line[k] & reply.bytes[k]);
            else
                line.append(reply.bytes[k]);
        }
    return Reply{line + TrailingNoise};
}

QStringList AddMetersSharingPrefix(SimulatedBus& bus, int count, const QString& prefix, bool consecutive) {
    const int suffixDigits = IdDigits - static_cast<int>(prefix.size());
    // The digits left after the prefix set how many IDs exist: "600012" leaves two, so 100
    // suffixes.
    int range = 1;
    for (int k = 0; k < suffixDigits; ++k)
        range *= 10;
    std::minstd_rand numbers(static_cast<unsigned>(count)); // the same bus on every run
    QSet<int> taken;
    QStringList ids;
    for (int k = 0; k < count; ++k) {
        int suffix = consecutive ? k % range : static_cast<int>(numbers() % static_cast<unsigned>(range));
        // A suffix already used moves on to the next free one, wrapping at the end. This ends only
        // while a suffix is free, so count must not exceed range.
        while (taken.contains(suffix))
            suffix = (suffix + 1) % range;
        taken.insert(suffix);
        const QString id = prefix + QStringLiteral("%1").arg(suffix, suffixDigits, 10, QLatin1Char('0'));
        // With k = 249 the address is 250, with k = 250 it is 0, and then 1 follows again, so
        // larger buses repeat addresses.
        bus.Add(static_cast<std::uint8_t>((k + 1) % (HighestPrimary + 1)), id);
        ids.append(id);
    }
    return ids;
}

} // namespace sim
