#pragma once
// A decoder that has read a frame around the given data records.

#include "FrameBuilder.h"

#include <zorvik/MBus.h>

inline mbus::TMbusHelper Decoded(const Bytes& records, const Bytes& header = SampleHeader) {
    mbus::TMbusHelper decoder;
    decoder.AnswerFromSlave(LongFrameWith(records, header));
    return decoder;
}
