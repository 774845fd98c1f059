/*
 * Checks how the decoder turns date and date-time records into values. Each case's bytes go behind
 * a DIF and a VIF, 6C for a date and 6D for a date with time, and the decoded Block is compared by
 * kind, validity and value. Valid values are TDateTime, a count of days with the time as its
 * fraction. The last test feeds the same date bits in as BCD and as text.
 */
#include "FrameBuilder.h"
#include "MessageOf.h"
#include "OnlyRecord.h"

#include <zorvik/MBus.h>

#include <gtest/gtest.h>

#include <string>

using namespace mbus;

namespace {

constexpr double Nov29th2019 = 43798; // days since 30.12.1899
// What a date-time holds when its month, hour or minute is out of range.
constexpr double Jan1st1901 = 367;

} // namespace

TEST(DateTime, TypeGDates) {
    struct Case {
        const char* what;
        Bytes data;
        int valid;
        TaggedValue value;
    };
    // Day in bits 0 to 4, month in bits 8 to 11, year split between bits 5 to 7 and 12 to 15. 7D
    // 2B gives day 29, month 11 and year 2 * 8 + 3 = 19.
    const Case cases[] = {
        {"29.11.2019", {0x7D, 0x2B}, 1, TDateTime{Nov29th2019}},
        {"day 0", {0x00, 0x00}, 0, std::int16_t{0}},
        {"31.02.2019 does not exist", {0x7F, 0x22}, 0, std::int16_t{0x227F}},
        {"29.02.2020 exists", {0x9D, 0x22}, 1, TDateTime{43890}},
        {"a year field of 120 names no year", {0xE1, 0xF1}, 0, std::int16_t{0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes record = {0x02, 0x6C};
        record.insert(record.end(), c.data.begin(), c.data.end());
        const Block b = OnlyRecord(record);
        EXPECT_EQ(b.VType, ValueTypes::vtDate);
        EXPECT_EQ(b.Valid, c.valid);
        // A refused date is judged by Valid alone.
        if (c.valid) {
            EXPECT_EQ(b.varValue, c.value);
        }
    }
}

TEST(DateTime, TypeFDateTimes) {
    struct Case {
        const char* what;
        Bytes data;
        int valid;
        int summer;
        TaggedValue value;
    };
    const double at1430 = Nov29th2019 + (14 * 60 + 30) / 1440.0;
    // Bit 7 of the first byte marks the time invalid, bit 7 of the second is summer time, and bits
    // 5 and 6 there select the century: 80322 is 43798 + 36524 days, a hundred years on.
    const Case cases[] = {
        {"29.11.2019 14:30", {0x1E, 0x0E, 0x7D, 0x2B}, 1, 0, TDateTime{at1430}},
        {"summer time", {0x1E, 0x8E, 0x7D, 0x2B}, 1, 1, TDateTime{at1430}},
        {"invalid flag keeps the integer", {0x9E, 0x0E, 0x7D, 0x2B}, 0, 0, std::int32_t{0x2B7D0E9E}},
        {"bit 6 keeps the integer", {0x5E, 0x0E, 0x7D, 0x2B}, 0, 0, std::int32_t{0x2B7D0E5E}},
        {"month 13", {0x1E, 0x0E, 0x7D, 0x2D}, 0, 0, TDateTime{Jan1st1901}},
        {"hour 24", {0x1E, 0x18, 0x7D, 0x2B}, 0, 0, TDateTime{Jan1st1901}},
        {"minute 60", {0x3C, 0x0E, 0x7D, 0x2B}, 0, 0, TDateTime{Jan1st1901}},
        {"century selector 1 is the default", {0x00, 0x20, 0x7D, 0x2B}, 1, 0, TDateTime{Nov29th2019}},
        {"century selector 2", {0x00, 0x40, 0x7D, 0x2B}, 1, 0, TDateTime{80322}},
        {"century selector 3", {0x00, 0x60, 0x7D, 0x2B}, 1, 0, TDateTime{116846}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes record = {0x04, 0x6D};
        record.insert(record.end(), c.data.begin(), c.data.end());
        const Block b = OnlyRecord(record);
        EXPECT_EQ(b.VType, ValueTypes::vtDateTime);
        EXPECT_EQ(b.Valid, c.valid);
        EXPECT_EQ(b.SummerTime, c.summer);
        // Compared for invalid cases too, since a flagged time and an impossible one leave
        // different values.
        EXPECT_EQ(b.varValue, c.value);
    }
}

TEST(DateTime, OtherValueKindsConvertToTheInteger) {
    const Block bcd = OnlyRecord({0x0A, 0x6C, 0x17, 0x11}); // BCD 1117 = 0x045D: 29.04.2002
    EXPECT_EQ(bcd.Valid, 1);
    EXPECT_EQ(bcd.varValue, TaggedValue{TDateTime{37375}});

    const Block text = OnlyRecord({0x0D, 0x6C, 0x05, '5', '6', '1', '1', '1'}); // "11165", last character first: 0x2B9D
    EXPECT_EQ(text.VType, ValueTypes::vtDate);
    EXPECT_EQ(text.Valid, 1);

    // Letters, a second sign, a sign alone and a trailing blank are each refused; one leading
    // plus, tried last, is accepted.
    for (const std::string notANumber : {"xy", "+-5", "-", "1 "}) {
        SCOPED_TRACE(notANumber);
        Bytes record = {0x0D, 0x6C, static_cast<std::uint8_t>(notANumber.size())};
        // Text travels last character first.
        for (auto c = notANumber.rbegin(); c != notANumber.rend(); ++c) record.push_back(static_cast<std::uint8_t>(*c));
        EXPECT_EQ(MessageOf<EMbusError>([&] { TMbusHelper().AnswerFromSlave(LongFrameWith(record)); }),
                  "''" + notANumber + "'' is not a valid integer value");
    }
    EXPECT_EQ(OnlyRecord({0x0D, 0x6C, 0x06, '5', '6', '1', '1', '1', '+'}).Valid, 1);
}
