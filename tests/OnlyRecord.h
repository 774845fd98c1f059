#pragma once
// Decodes a frame around one data record and hands that record back.

#include "Decoded.h"

#include <gtest/gtest.h>

inline mbus::Block OnlyRecord(const Bytes& record) {
    const mbus::TMbusHelper decoder = Decoded(record);
    EXPECT_EQ(decoder.Count(), 1);
    EXPECT_EQ(decoder.ScanBlocksError(), "");
    return decoder.Item(0);
}
