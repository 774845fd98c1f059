// Inputs on which fuzzing caught the decoder out, each cut down to the
// smallest records that still show the fault.

#include "FrameBuilder.h"
#include "MessageOf.h"

#include <zorvik/MBus.h>

#include <gtest/gtest.h>

using namespace mbus;

// A text value that is no number is quoted in the message; a NUL among its
// bytes would end what() there, and other control bytes would garble the text.
// The meter sends a text last character first; messages quote it in reading order.
TEST(FuzzFindings, MessageQuotesEveryByteOfATextValue) {
    struct Case {
        const char* what;
        Bytes records;
        bool asVorlaValue; // the error comes from ItemVorlaValue(0), else from the date decoder
        const char* message;
    };
    const Case cases[] = {
        {"NUL in a date", {0x0D, 0x6D, 0x03, '2', 0x00, '1'}, false, "''1#$002'' is not a valid integer value"},
        {"NUL first", {0x0D, 0x6C, 0x02, '7', 0x00}, false, "''#$007'' is not a valid integer value"},
        {"control bytes in a number", {0x0D, 0x13, 0x04, 0xE9, 0x9B, 0x0A, '5'}, true,
         "''5#$0A#$9B\u00E9'' is not a valid floating point value"},
        {"DEL", {0x0D, 0x13, 0x02, 'z', 0x7F}, true, "''#$7Fz'' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMbusHelper decoder;
        const Bytes frame = LongFrameWith(c.records);
        if (c.asVorlaValue) {
            decoder.AnswerFromSlave(frame);
            EXPECT_EQ(MessageOf<EMbusError>([&] { (void)decoder.ItemVorlaValue(0); }), c.message);
        } else {
            EXPECT_EQ(MessageOf<EMbusError>([&] { decoder.AnswerFromSlave(frame); }), c.message);
        }
    }
}
