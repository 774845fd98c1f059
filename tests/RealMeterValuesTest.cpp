// Values that real meters' answers carry and that EN 13757-3 reads one way
// only: fillers between records, storage numbers and tariffs from every
// DIFE, signed integers of every size, negative BCD, variable-length data
// of every kind, texts sent last character first, dates without a century.

#include "Decoded.h"

#include <zorvik/DayCount.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

using namespace mbus;

namespace {

// Decodes hand-made records, each wrapped in a frame by Decoded, and compares the resulting blocks
// with expected values. The main test walks a table in which each row holds the record bytes and
// just the properties that row is about. A second test covers the bytes left over after the last
// record. At and Text build expected values in the types the decoder uses for dates and texts.
TaggedValue At(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return TDateTime{DayCount(sys_days{year{y} / month{m} / day{d}})};
}

// Naming ByteString here keeps a bare const char* from choosing its own conversion to TaggedValue.
TaggedValue Text(const char* text) { return ByteString{text}; }

// The rows use designated initializers, which C++ accepts only in the order of declaration, so
// moving a field here breaks rows that name it.
struct Case {
    const char* what;
    Bytes records;
    int count = 1;  // records the frame gives
    int record = 0; // the one looked at
    // From here to valid, an empty optional means "not checked", which differs from zero: .valid =
    // 0 demands a record marked invalid.
    std::optional<ValueTypes> kind{};
    std::optional<TaggedValue> value{};
    std::optional<std::uint64_t> storage{};
    std::optional<std::uint32_t> tariff{};
    std::optional<std::uint16_t> subunit{};
    std::optional<std::string> unit{};
    std::optional<int> valid{};
    // Not optional: a row that leaves it empty demands that the scan gave no message.
    std::string warning{};
};

using enum ValueTypes;

// Numbers are sent low byte first: 65 08 is 0x0865 = 2149. For storage, C4 8F 0F gives 1 from the
// DIF, 15 << 1 = 30 and 15 << 5 = 480, together 511. Each DIFE adds four storage bits, two tariff
// bits and one subunit bit, so the fifth DIFE's tariff 1 counts 1 << 8 = 256. In the date 01 C1
// the year is 12 << 3 = 96, and in E1 F1 it is 7 + (15 << 3) = 127. A variable length of C2 means
// two BCD bytes, so 45 23 is 2345; D1 means one negative byte.
const Case Cases[] = {
    {.what = "fillers before the first record",
     .records = {0x2F, 0x2F, 0x04, 0x13, 0x01, 0, 0, 0, 0x02, 0x59, 0x65, 0x08},
     .count = 2, .kind = vtInt, .value = std::int32_t{1}},
    {.what = "a filler between records", .records = {0x04, 0x13, 0x01, 0, 0, 0, 0x2F, 0x02, 0x59, 0x65, 0x08},
     .count = 2, .record = 1, .kind = vtSmall, .value = std::int16_t{2149}},
    {.what = "storage bits of every DIFE", .records = {0xC4, 0x8F, 0x0F, 0x13, 0x01, 0, 0, 0}, .storage = 511},
    {.what = "storage bits of the fourth DIFE", .records = {0x84, 0x80, 0x80, 0x80, 0x01, 0x13, 0, 0, 0, 0},
     .storage = 8192},
    {.what = "tariff bits of the fifth DIFE", .records = {0x84, 0x80, 0x80, 0x80, 0x80, 0x10, 0x13, 0, 0, 0, 0},
     .tariff = 256},
    {.what = "subunit bit of the ninth DIFE",
     .records = {0x84, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x40, 0x13, 0, 0, 0, 0}, .subunit = 256},
    {.what = "a 3-byte integer is signed", .records = {0x03, 0x13, 0xFF, 0xFF, 0xFF}, .kind = vtInt,
     .value = std::int32_t{-1}},
    {.what = "a 6-byte integer is signed", .records = {0x06, 0x13, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     .kind = vtBigInt, .value = std::int64_t{-2}},
    {.what = "BCD whose top digit is F is negative", .records = {0x0A, 0x61, 0x23, 0xF1}, .kind = vtBCD,
     .value = std::int64_t{-123}},
    {.what = "a plain-text unit in reading order", .records = {0x01, 0x7C, 0x03, 0x63, 0x62, 0x61, 0x05},
     .value = std::int8_t{5}, .unit = "abc"},
    {.what = "a variable-length text in reading order", .records = {0x0D, 0xFD, 0x0E, 0x03, 0x43, 0x42, 0x41},
     .kind = vtStr, .value = Text("ABC")},
    {.what = "variable length: positive BCD", .records = {0x0D, 0x13, 0xC2, 0x45, 0x23, 0x02, 0x59, 0x65, 0x08},
     .count = 2, .kind = vtBCD, .value = std::int64_t{2345}},
    {.what = "variable length: negative BCD", .records = {0x0D, 0x13, 0xD1, 0x23, 0x02, 0x59, 0x65, 0x08},
     .count = 2, .kind = vtBCD, .value = std::int64_t{-23}},
    {.what = "variable length: a signed integer",
     .records = {0x0D, 0x13, 0xE3, 0xFF, 0xFF, 0xFF, 0x02, 0x59, 0x65, 0x08}, .count = 2, .kind = vtInt,
     .value = std::int32_t{-1}},
    {.what = "variable length: a long signed integer", .records = {0x0D, 0x13, 0xE5, 0x00, 0x00, 0x00, 0x00, 0x01},
     .kind = vtBigInt, .value = std::int64_t{1} << 32},
    {.what = "variable length: raw bytes as received",
     .records = {0x0D, 0x7F, 0xE9, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x02, 0x59, 0x65, 0x08},
     .count = 2, .kind = vtStr, .value = Text("ABCDEFGHI")},
    {.what = "variable length: a reserved length ends the scan",
     .records = {0x04, 0x13, 0x01, 0, 0, 0, 0x0D, 0x13, 0xCA, 0x01, 0x02, 0x03},
     .warning = "Неподдерживаемый тип данных DIF = 13"},
    {.what = "type F without century: 96 is 1996", .records = {0x04, 0x6D, 0x00, 0x00, 0x01, 0xC1},
     .kind = vtDateTime, .value = At(1996, 1, 1), .valid = 1},
    {.what = "type F: a year field of 127 is invalid", .records = {0x04, 0x6D, 0x00, 0x00, 0xE1, 0xF1},
     .kind = vtDateTime, .valid = 0},
    {.what = "type G: 96 is 1996", .records = {0x02, 0x6C, 0x01, 0xC1}, .kind = vtDate, .value = At(1996, 1, 1),
     .valid = 1},
    {.what = "type G: a year field above 99 is invalid", .records = {0x02, 0x6C, 0x01, 0xF1}, .kind = vtDate,
     .valid = 0},
};

} // namespace

TEST(RealMeterValues, EachRecordReadByTheStandard) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        const TMbusHelper decoder = Decoded(c.records);
        // An assertion, because the index below is valid only if the count is right. A failure
        // ends the whole test, so later rows are not run.
        ASSERT_EQ(decoder.Count(), c.count);
        // For the reserved length the count stays 1: the record read before it is kept along with
        // the message.
        EXPECT_EQ(decoder.ScanBlocksError(), c.warning);
        const Block& record = decoder.Blocks()[static_cast<std::size_t>(c.record)];
        // The kind is checked apart from the value, so a row can demand a type without a value, as
        // the invalid dates do.
        if (c.kind) {
            EXPECT_EQ(record.VType, *c.kind);
        }
        if (c.value) {
            EXPECT_EQ(record.varValue, *c.value);
        }
        if (c.storage) {
            EXPECT_EQ(record.DE.StorageNumber, *c.storage);
        }
        if (c.tariff) {
            EXPECT_EQ(record.DE.Tariff, *c.tariff);
        }
        if (c.subunit) {
            EXPECT_EQ(record.DE.DeviceUnit, *c.subunit);
        }
        if (c.unit) {
            EXPECT_EQ(record.VIFString, *c.unit);
        }
        if (c.valid) {
            EXPECT_EQ(record.Valid, *c.valid);
        }
    }
}

// A single byte after the last record stays the MDH, a filler too, and
// fillers at the end give no record and no warning.
TEST(RealMeterValues, FillersAtTheEnd) {
    const TMbusHelper oneLeft = Decoded({0x02, 0x59, 0x65, 0x08, 0x2F});
    // The filler value 0x2F must not be skipped here, since it is the one byte left.
    EXPECT_EQ(oneLeft.Count(), 1);
    EXPECT_EQ(oneLeft.MDH(), 0x2F);
    // The three fillers are passed over and the last byte, 0x1F, becomes the MDH, not the first
    // byte after the record.
    const TMbusHelper padded = Decoded({0x02, 0x59, 0x65, 0x08, 0x2F, 0x2F, 0x2F, 0x1F});
    EXPECT_EQ(padded.Count(), 1);
    EXPECT_EQ(padded.ScanBlocksError(), "");
    EXPECT_EQ(padded.MDH(), 0x1F);
}
