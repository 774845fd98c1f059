#include "MeterLink.h"

#include <zorvik/MBus.h>

#include <cstdint>

namespace meterlink {

bool MoreTelegramsFollow(const QByteArray& frame) {
    mbus::TMbusHelper decoder;
    try {
        decoder.AnswerFromSlave(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                                static_cast<std::size_t>(frame.size()));
    } catch (const mbus::EMbusError&) {
        return false;
    }
    // EN 13757-3: DIF 1F ends a telegram's records when the next telegram
    // carries more of them, also as the last byte, where it is the MDH.
    const mbus::ScanStop stop = decoder.ScanStopped();
    return stop.end == mbus::ScanEnd::MoreRecords || (stop.end == mbus::ScanEnd::Mdh && decoder.MDH() == 0x1F);
}

} // namespace meterlink
