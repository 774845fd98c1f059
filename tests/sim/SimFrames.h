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

inline QByteArray SampleTelegram() {
    return {reinterpret_cast<const char*>(SampleAnswer.data()), static_cast<qsizetype>(SampleAnswer.size())};
}

// A meter with three telegrams: the first two end with DIF 0x1F (more in the
// next one), the second with manufacturer bytes after it; each carries its
// number in a one-byte record (DIF 01, VIF 13).
inline QByteArrayList ThreeTelegrams() {
    return {AsBytes(LongFrameWith({0x01, 0x13, 0x01, 0x1F})),
            AsBytes(LongFrameWith({0x01, 0x13, 0x02, 0x1F, 0xAB, 0xCD})),
            AsBytes(LongFrameWith({0x01, 0x13, 0x03}))};
}

} // namespace sim
