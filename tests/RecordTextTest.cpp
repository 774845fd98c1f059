#include "Decoded.h"

#include <zorvik/MBus.h>
#include <zorvik/RecordText.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

using namespace mbus;

// A record keeps its texts however it was described, after its decoder is
// gone and whatever happens to the record it was copied from.
TEST(RecordText, OutlivesTheDecoderAndTheRecordItWasCopiedFrom) {
    std::optional<Block> copy;
    {
        TMbusHelper decoder;
        decoder.SetLocalDescribeVIF([](Block& b) {
            if (b.VIF == 0x13) b.DV.asUnit = std::string("л");
            if (b.VIF == 0x13) b.DV.Description += " (hook)";
        });
        decoder.AnswerFromSlave(LongFrameWith({0x04, 0x13, 1, 0, 0, 0, 0x02, 0x59, 0x65, 0x08}));
        Block owned = decoder.Item(0);
        copy = owned;
        owned.DV.Description = "changed";
        owned.DV.asUnit += "!";
        Block lasting = decoder.Item(1);
        copy->DV.asUnit = lasting.DV.asUnit; // a text of the decoder's own replaces an owned one
        copy->DV.lCode = decoder.Item(1).DV.lCode;
    }
    EXPECT_EQ(copy->DV.Description, "Объем (hook)");
    EXPECT_EQ(copy->DV.asUnit, "гр.С");
    EXPECT_EQ(copy->DV.lCode, 13);
}

TEST(RecordText, EveryTextEndsInANul) {
    const TMbusHelper decoder = Decoded({0x14, 0x13, 1, 0, 0, 0}); // volume, maximum
    const RecordText& description = decoder.Blocks()[0].DV.Description;
    EXPECT_EQ(std::strlen(description.c_str()), description.size());
    EXPECT_STREQ(description.c_str(), "Объем ma\u0445 зн-е");

    RecordText assigned = std::string("abc");
    const RecordText copied = assigned;
    assigned += "def";
    EXPECT_STREQ(copied.c_str(), "abc");
    EXPECT_STREQ(assigned.c_str(), "abcdef");
    EXPECT_STREQ(RecordText().c_str(), "");
}
