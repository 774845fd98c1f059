#pragma once
// Decodes a frame around one data record and hands that record back.

#include "FrameBuilder.h"
#include "MBus.h"

#include <gtest/gtest.h>

inline mbus::Block OnlyRecord(const Bytes& record) {
    mbus::TMbusHelper decoder;
    decoder.AnswerFromSlave(LongFrameWith(record));
    EXPECT_EQ(decoder.Count(), 1);
    EXPECT_EQ(decoder.ScanBlocksError(), "");
    return decoder.Item(0);
}
