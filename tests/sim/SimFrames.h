#pragma once
// The telegrams the simulated meter answers with.

#include "FrameBuilder.h"
#include "SampleAnswer.h"

#include <QByteArray>
#include <QByteArrayList>

namespace sim {

inline QByteArray AsBytes(const Bytes& frame) {
    return {reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size())};
}

// The simulated meter's primary address, which its telegrams carry as their
// sender, as a meter's answers do.
inline constexpr std::uint8_t MeterAddress = 5;

// The sample answer as the meter at MeterAddress sends it.
inline QByteArray SampleTelegram() {
    constexpr qsizetype addressAt = 5;
    constexpr qsizetype dataFrom = 4;
    QByteArray frame(reinterpret_cast<const char*>(SampleAnswer.data()), static_cast<qsizetype>(SampleAnswer.size()));
    frame[addressAt] = static_cast<char>(MeterAddress);
    std::uint8_t sum = 0;
    for (qsizetype k = dataFrom; k < frame.size() - 2; ++k) sum = static_cast<std::uint8_t>(sum + frame[k]);
    frame[frame.size() - 2] = static_cast<char>(sum);
    return frame;
}

// A meter with three telegrams: the first two end with DIF 0x1F (more in the
// next one), the second with manufacturer bytes after it; each carries its
// number in a one-byte record (DIF 01, VIF 13).
inline QByteArrayList ThreeTelegrams() {
    const auto telegram = [](const Bytes& records) { return AsBytes(LongFrameWith(records, SampleHeader, 0x72, MeterAddress)); };
    return {telegram({0x01, 0x13, 0x01, 0x1F}), telegram({0x01, 0x13, 0x02, 0x1F, 0xAB, 0xCD}), telegram({0x01, 0x13, 0x03})};
}

} // namespace sim
