/*
 * Checks how the bytes after a frame's header are split into records, and what is reported when
 * the split ends early. The SampleScan tests share one sample answer, decoded anew for each test;
 * the others build short record sequences, mostly as tables of cases, and decode each with its own
 * decoder. After decoding, a test reads the records through Item or Blocks, and the state of the
 * scan as a whole through ScanBlocksError, ScanStopped, MDH and MDHOffset. Expected offsets count
 * from the start of the frame, not from the first record.
 */
#include "Decoded.h"
#include "FrameBuilder.h"
#include "MessageOf.h"
#include "OnlyRecord.h"
#include "SampleAnswer.h"

#include <zorvik/MBus.h>

#include <gtest/gtest.h>

#include <optional>

using namespace mbus;

// The framework builds a new fixture object for each test, so one test's decoder is not seen by
// another.
class SampleScan : public ::testing::Test {
protected:
    void SetUp() override { decoder.AnswerFromSlave(SampleAnswer); }
    TMbusHelper decoder;
};

TEST_F(SampleScan, SixteenRecordsAndNothingLeft) {
    EXPECT_EQ(decoder.Count(), 16);
    EXPECT_EQ(decoder.ScanBlocksError(), "");
    EXPECT_EQ(decoder.MDH(), 0);
}

TEST_F(SampleScan, RawFieldsKindsAndValues) {
    struct Row {
        std::uint8_t dif;
        ByteList dife;
        std::uint8_t vif;
        ByteList vife;
        ByteList value;
        ValueTypes kind;
        // Compared as a variant, so the alternative must match as well as the number: an int16_t
        // 2149 does not equal an int32_t 2149.
        TaggedValue number;
        int deviceUnit, storage;
    };
    using enum ValueTypes;
    // Values arrive low byte first: 65 08 is 0x0865 = 2149, F8 FF is 0xFFF8 = -8 as a signed
    // 16-bit number, and 01 41 00 is 0x004101 = 16641. In DIF 0x44 the 0x40 bit gives storage
    // number 1. In a DIFE the 0x40 bit belongs to the device unit and doubles in weight along the
    // chain: 40 gives 1, 80 40 gives 2.
    const Row rows[] = {
        {0x04, {}, 0xFB, {0x0C}, {0, 0, 0, 0}, vtInt, std::int32_t{0}, 0, 0},
        {0x04, {}, 0xFB, {0x8C, 0x22}, {0, 0, 0, 0}, vtInt, std::int32_t{0}, 0, 0},
        {0x04, {}, 0x13, {}, {0, 0, 0, 0}, vtInt, std::int32_t{0}, 0, 0},
        {0x04, {}, 0x3B, {}, {0, 0, 0, 0}, vtInt, std::int32_t{0}, 0, 0},
        {0x04, {}, 0x1B, {}, {0, 0, 0, 0}, vtInt, std::int32_t{0}, 0, 0},
        {0x04, {}, 0x50, {}, {0, 0, 0, 0}, vtInt, std::int32_t{0}, 0, 0},
        {0x02, {}, 0x59, {}, {0x65, 0x08}, vtSmall, std::int16_t{2149}, 0, 0},
        {0x02, {}, 0x5D, {}, {0x6D, 0x08}, vtSmall, std::int16_t{2157}, 0, 0},
        {0x02, {}, 0x61, {}, {0xF8, 0xFF}, vtSmall, std::int16_t{-8}, 0, 0},
        {0x04, {}, 0x22, {}, {0x15, 0, 0, 0}, vtInt, std::int32_t{21}, 0, 0},
        {0x04, {}, 0x26, {}, {0, 0, 0, 0}, vtInt, std::int32_t{0}, 0, 0},
        {0x03, {}, 0xFD, {0x17}, {0x01, 0x41, 0x00}, vtInt, std::int32_t{16641}, 0, 0},
        {0x44, {}, 0xFB, {0x8C, 0x25}, {0, 0, 0, 0}, vtInt, std::int32_t{0}, 0, 1},
        {0x44, {}, 0xFB, {0x8C, 0x26}, {0, 0, 0, 0}, vtInt, std::int32_t{0}, 0, 1},
        {0x84, {0x40}, 0x14, {}, {0, 0, 0, 0}, vtInt, std::int32_t{0}, 1, 0},
        {0x84, {0x80, 0x40}, 0x14, {}, {0, 0, 0, 0}, vtInt, std::int32_t{0}, 2, 0},
    };
    // An assertion that stops the test, because Item throws for an index past the last record.
    ASSERT_EQ(decoder.Count(), 16);
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE("record " + std::to_string(k + 1));
        const Block b = decoder.Item(k);
        const Row& r = rows[k];
        EXPECT_EQ(b.DIF, r.dif);
        EXPECT_EQ(b.DIFE, r.dife);
        EXPECT_EQ(b.VIF, r.vif);
        EXPECT_EQ(b.VIFE, r.vife);
        EXPECT_EQ(b.Value, r.value);
        EXPECT_EQ(b.VType, r.kind);
        EXPECT_EQ(b.varValue, r.number);
        EXPECT_EQ(b.DE.DeviceUnit, r.deviceUnit);
        EXPECT_EQ(b.DE.StorageNumber, r.storage);
        EXPECT_EQ(b.DE.Tariff, 0);
        EXPECT_EQ(b.DB.FunctionField, 0);
        EXPECT_EQ(b.VIFString, "");
    }
}

TEST_F(SampleScan, ItemIsACopyAndIndexIsChecked) {
    Block copy = decoder.Item(6);
    copy.Value[0] = 0xFF;
    copy.DV.Description = "changed";
    EXPECT_EQ(decoder.Item(6).Value[0], 0x65);
    EXPECT_EQ(decoder.Item(6).DV.Description, "Темп-ра подачи");
    // One below the first index, one just past the last of the sixteen, and one far outside.
    for (std::int32_t index : {-1, 16, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(MessageOf<EMbusError>([&] { (void)decoder.Item(index); }), "Выход за границы массива");
        EXPECT_THROW((void)decoder.ItemVorlaValue(index), EMbusError);
    }
}

TEST_F(SampleScan, VorlaValueMultipliesBothFactors) {
    // No hook has set a factor here, so the record's own one decides: 2149 * 0.01 = 21.49 for the
    // seventh record, while the tenth and twelfth have a factor of 1 and give the raw number.
    EXPECT_DOUBLE_EQ(decoder.ItemVorlaValue(6), 2149 * 0.01);
    EXPECT_DOUBLE_EQ(decoder.ItemVorlaValue(9), 21.0);
    EXPECT_DOUBLE_EQ(decoder.ItemVorlaValue(11), 16641.0);
}

TEST(Scan, ValueEncodings) {
    struct Case {
        const char* what;
        Bytes record;
        // The kind does not settle which alternative the value holds, so both are checked: vtInt
        // goes with an int32_t for 24 and 32 bits, but with a uint8_t 0 when the record has no
        // data.
        ValueTypes kind;
        TaggedValue value;
    };
    using enum ValueTypes;
    // BCD is read from the last byte back, so 12 34 56 78 90 12 gives 129078563412; a pair with a
    // non-decimal digit counts as 00, which makes 2A 19 into 1900. In 24 bits FE FF FF is
    // sign-extended to -2, while FF FF 7F stays positive. The real is 0x41AC0000 = 21.5 and is
    // held as a double. An empty variable-length value gives a uint8_t 0, not an empty ByteString.
    const Case cases[] = {
        {"12-digit BCD", {0x0E, 0x13, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12}, vtBCD, std::int64_t{129078563412}},
        {"BCD, non-decimal pair", {0x0A, 0x13, 0x2A, 0x19}, vtBCD, std::int64_t{1900}},
        {"2-digit BCD", {0x09, 0x13, 0x42}, vtBCD, std::int64_t{42}},
        {"8-bit", {0x01, 0x13, 0xFE}, vtShort, std::int8_t{-2}},
        {"24-bit is signed", {0x03, 0x13, 0xFE, 0xFF, 0xFF}, vtInt, std::int32_t{-2}},
        {"24-bit, positive", {0x03, 0x13, 0xFF, 0xFF, 0x7F}, vtInt, std::int32_t{0x7FFFFF}},
        {"32-bit", {0x04, 0x13, 0xFF, 0xFF, 0xFF, 0xFF}, vtInt, std::int32_t{-1}},
        {"48-bit is signed", {0x06, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, vtBigInt, std::int64_t{-1}},
        {"64-bit", {0x07, 0x13, 1, 2, 3, 4, 5, 6, 7, 0x80}, vtBigInt, std::int64_t{static_cast<std::int64_t>(0x8007060504030201)}},
        {"real", {0x05, 0x13, 0x00, 0x00, 0xAC, 0x41}, vtSingle, 21.5},
        {"no data", {0x00, 0x13}, vtInt, std::uint8_t{0}},
        {"variable length, last character first", {0x0D, 0xFD, 0x0E, 0x03, 0x43, 0x42, 0x41}, vtStr, ByteString{"ABC"}},
        {"variable length, empty", {0x0D, 0x13, 0x00}, vtStr, std::uint8_t{0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Block b = OnlyRecord(c.record);
        EXPECT_EQ(b.VType, c.kind);
        EXPECT_EQ(b.varValue, c.value);
    }
}

TEST(Scan, PlainTextUnitComesBeforeTheVife) {
    // The meter sends the unit last character first.
    const Block b = OnlyRecord({0x01, 0xFC, 0x03, 0xE9, 0x62, 0x61, 0x74, 0x05});
    // Bytes E9 62 61 are reversed to 61 62 E9, and E9 becomes the character U+00E9. The set top
    // bit of VIF 0xFC announces the VIFE 74, which stands after the text and before the data byte.
    EXPECT_EQ(b.VIFString, "ab\u00E9");
    EXPECT_EQ(b.VIFE, (ByteList{0x74}));
    EXPECT_EQ(b.varValue, TaggedValue{std::int8_t{5}});

    // Without the top bit, 0x7C still brings a text but no VIFE, so the byte after the text is
    // already data.
    const Block plain = OnlyRecord({0x01, 0x7C, 0x03, 0x63, 0x62, 0x61, 0x05});
    EXPECT_EQ(plain.VIFString, "abc");
    EXPECT_TRUE(plain.VIFE.empty());
    EXPECT_EQ(plain.varValue, TaggedValue{std::int8_t{5}});
}

TEST(Scan, LongChainsAndValuesKeepEveryByte) {
    // Nineteen DIFE with the continuation bit set and a twentieth that ends the chain, twice as
    // many as count towards the storage number.
    Bytes dife(20, 0x80);
    dife.back() = 0x00;
    std::string text;
    for (int k = 0; k < 40; ++k) text += static_cast<char>('A' + k % 26);
    // Data field 0x0D, variable length, with the top bit set to announce the DIFE chain.
    Bytes record = {0x8D};
    record.insert(record.end(), dife.begin(), dife.end());
    record.insert(record.end(), {0x13, static_cast<std::uint8_t>(text.size())});
    record.insert(record.end(), text.begin(), text.end());

    const Block b = OnlyRecord(record);
    EXPECT_EQ(Bytes(b.DIFE.begin(), b.DIFE.end()), dife);
    EXPECT_EQ(std::string(b.Value.begin(), b.Value.end()), text);
    // Value keeps the order of the frame, while varValue is turned round: the 40 letters run A to
    // Z and A to N, so the decoded text starts with N and ends with A.
    EXPECT_EQ(b.varValue, TaggedValue{ByteString{std::string(text.rbegin(), text.rend())}});
}

TEST(Scan, DifeChainGivesStorageTariffAndDeviceUnit) {
    struct Case {
        Bytes record;
        // Needs 64 bits: ten DIFE of four bits each above the DIF's own bit make 41.
        std::uint64_t storage;
        std::uint32_t tariff;
        std::uint16_t deviceUnit;
    };
    // A DIFE adds four storage bits, two tariff bits and one device unit bit, each group above
    // those of the DIFE before. In 90 20 the tariff is 1 + (2 << 2) = 9. In C4 0F the storage
    // number is 1 + (15 << 1) = 31. In C3 70 the storage number is 3 << 1 = 6, the tariff 3 << 2 =
    // 12 and the device unit 1 + (1 << 1) = 3.
    const Case cases[] = {
        {{0x84, 0x90, 0x20, 0x13, 0, 0, 0, 0}, 0, 9, 0},
        {{0xC4, 0x0F, 0x13, 0, 0, 0, 0}, 31, 0, 0},
        {{0x84, 0xC3, 0x70, 0x13, 0, 0, 0, 0}, 6, 12, 3},
        {{0x44, 0x13, 0, 0, 0, 0}, 1, 0, 0}, // no DIFE: the DIF's storage bit alone
        {{0x04, 0x13, 0, 0, 0, 0}, 0, 0, 0},
        // Every DIFE of the ten the standard allows adds its bits.
        {{0x84, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x40, 0x13, 0, 0, 0, 0}, 0, 0, 0x1FF},
        {{0x84, 0xB0, 0xB0, 0xB0, 0xB0, 0x30, 0x13, 0, 0, 0, 0}, 0, 0x3FF, 0},
        // An eleventh DIFE adds nothing.
        {{0x84, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x0F, 0x13, 0, 0, 0, 0},
         0x1FFFFFFFFFE, 0, 0},
    };
    for (const Case& c : cases) {
        const Block b = OnlyRecord(c.record);
        EXPECT_EQ(b.DE.StorageNumber, c.storage);
        EXPECT_EQ(b.DE.Tariff, c.tariff);
        EXPECT_EQ(b.DE.DeviceUnit, c.deviceUnit);
        EXPECT_EQ(b.DE.ExtensionBit, 0);
    }
}

TEST(Scan, SplitDif) {
    // 0xF4 is 1 1 11 0100 in binary: extension bit, storage bit, function field 3, data field 4.
    // The DIFE 00 is there because the extension bit asks for one.
    const Block b = OnlyRecord({0xF4, 0x00, 0x13, 0, 0, 0, 0});
    EXPECT_EQ(b.DB.ExtensionBit, 1);
    EXPECT_EQ(b.DB.LSB, 1);
    EXPECT_EQ(b.DB.FunctionField, 3);
    EXPECT_EQ(b.DB.DataField, 4);
}

TEST(Scan, UnsupportedDataFieldStopsTheScan) {
    struct Case {
        Bytes records;
        int count;
        const char* error;
        int mdh;
    };
    // Where the stop leaves the read position on the last byte, that byte becomes MDH.
    const Case cases[] = {
        {{0x01, 0x13, 0x05, 0x0F, 0x01, 0x02, 0x03, 0x04}, 1, "Неподдерживаемый тип данных DIF = 15", 0},
        {{0x1F, 0x13, 0x05}, 0, "Неподдерживаемый тип данных DIF = 31", 0x05},
        // Idle fillers are no records and stop nothing; a last byte stays the MDH, a filler too.
        {{0x01, 0x13, 0x05, 0x2F, 0x2F, 0x2F}, 1, "", 0x2F},
        {{0x08, 0x13, 0x05, 0x06}, 0, "Неподдерживаемый тип данных DIF = 8", 0},
        {{0x0F, 0x13, 0x77}, 0, "Неподдерживаемый тип данных DIF = 15", 0x77},
    };
    // The message shows the whole DIF in decimal, so 1F is reported as 31 and not as its data
    // field 15. The DIF and VIF have been read when the scan stops: 1F 13 05 leaves just the 05,
    // which becomes the MDH, while 08 13 05 06 leaves two bytes and so none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const TMbusHelper decoder = Decoded(c.records);
        EXPECT_EQ(decoder.Count(), c.count);
        EXPECT_EQ(decoder.ScanBlocksError(), c.error);
        EXPECT_EQ(decoder.MDH(), c.mdh);
    }
}

TEST(Scan, OneLeftoverByteIsMdhAndTwoAreARecord) {
    // The same 1F followed by more bytes would be an unsupported DIF; alone at the end it is the
    // MDH and no error.
    const TMbusHelper one = Decoded({0x01, 0x13, 0x05, 0x1F});
    EXPECT_EQ(one.Count(), 1);
    EXPECT_EQ(one.MDH(), 0x1F);
    EXPECT_EQ(one.ScanBlocksError(), "");

    // 00 13 is a complete record, a DIF that announces no data and its VIF, so nothing remains for
    // the MDH.
    const TMbusHelper two = Decoded({0x01, 0x13, 0x05, 0x00, 0x13});
    EXPECT_EQ(two.Count(), 2);
    EXPECT_EQ(two.MDH(), 0);

    EXPECT_EQ(Decoded({}).Count(), 0);
    EXPECT_EQ(Decoded({0x55}).MDH(), 0x55);
}

TEST(Scan, RecordRunningPastTheDataIsNotMadeUp) {
    struct Case {
        const char* what;
        Bytes records;
        int count;
        const char* error;
    };
    // Records read before the cut are kept, and the message counts from 1, so a count of 1 goes
    // with a complaint about record 2. In "data cut" DIF 04 wants four bytes and finds two. The
    // last case is cut short too, but the data field is judged first and its message (0x8F = 143)
    // wins.
    const Case cases[] = {
        {"data cut", {0x01, 0x13, 0x05, 0x04, 0x13, 0x01, 0x02}, 1, "Запись 2 выходит за пределы данных пакета"},
        {"DIFE chain cut", {0x84, 0x80}, 0, "Запись 1 выходит за пределы данных пакета"},
        {"VIFE chain cut", {0x00, 0x93}, 0, "Запись 1 выходит за пределы данных пакета"},
        {"plain text cut", {0x00, 0x7C, 0x05, 0x41}, 0, "Запись 1 выходит за пределы данных пакета"},
        {"length byte missing", {0x01, 0x13, 0x05, 0x0D, 0x13}, 1, "Запись 2 выходит за пределы данных пакета"},
        {"variable data cut", {0x0D, 0x13, 0x05, 0x41}, 0, "Запись 1 выходит за пределы данных пакета"},
        {"unsupported DIF keeps its message", {0x8F, 0x80}, 0, "Неподдерживаемый тип данных DIF = 143"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TMbusHelper decoder = Decoded(c.records);
        EXPECT_EQ(decoder.Count(), c.count);
        EXPECT_EQ(decoder.ScanBlocksError(), c.error);
        // Bytes of a cut record are not passed off as an MDH.
        EXPECT_EQ(decoder.MDH(), 0);
    }
}

TEST(Scan, EveryRecordStartsClean) {
    // A plain-text unit, a summer-time date and a hook's database text must
    // not leak into the record that follows.
    TMbusHelper decoder;
    decoder.SetLocalDescribeVIF([](Block& b) {
        if (b.VIF == 0x7C) b.VORLA_DESC = "from hook";
    });
    // Three records: a plain-text unit with data 05, a date and time whose hour byte 8E is hour 14
    // (0E) with the summer-time bit 0x80 set, and a plain 8-bit number.
    decoder.AnswerFromSlave(LongFrameWith({0x01, 0x7C, 0x01, 0x41, 0x05, 0x04, 0x6D, 0x1E, 0x8E, 0x7D, 0x2B,
                                           0x01, 0x13, 0x07}));
    ASSERT_EQ(decoder.Count(), 3);
    EXPECT_EQ(decoder.Item(0).VORLA_DESC, "from hook");
    EXPECT_EQ(decoder.Item(1).SummerTime, 1);
    EXPECT_EQ(decoder.Item(1).Valid, 1);
    const Block last = decoder.Item(2);
    EXPECT_EQ(last.VIFString, "");
    EXPECT_EQ(last.VORLA_DESC, "");
    EXPECT_EQ(last.SummerTime, 0);
    // Valid is 1 for the date and 0 for the ordinary number, so a 0 here does not mean a bad
    // record.
    EXPECT_EQ(last.Valid, 0);
}

TEST(Scan, HookSeesEveryRecordAndItsChangesAreStored) {
    TMbusHelper decoder;
    int calls = 0;
    decoder.SetLocalDescribeVIF([&calls](Block& b) {
        ++calls;
        b.VORLA_DB_CODE = 7;
        // Appending shows that the description is already filled in when the hook runs.
        b.DV.Description += " (hook)";
    });
    decoder.AnswerFromSlave(SampleAnswer);
    EXPECT_EQ(calls, 16);
    EXPECT_EQ(decoder.Item(2).DV.Description, "Объем (hook)");
    EXPECT_EQ(decoder.Item(15).VORLA_DB_CODE, 7);

    TMbusHelper failing;
    // An exception of the decoder's own type, thrown by the hook, also reaches the caller of
    // AnswerFromSlave.
    failing.SetLocalDescribeVIF([](Block&) { throw EMbusError("hook failed"); });
    EXPECT_THROW(failing.AnswerFromSlave(SampleAnswer), EMbusError);
}

TEST(Scan, ScanBlocksErrorIsWritable) {
    TMbusHelper decoder;
    decoder.SetScanBlocksError("x");
    EXPECT_EQ(decoder.ScanBlocksError(), "x");
}

TEST(Scan, VorlaValueOfTextAndDates) {
    // Texts come last character first: "12.5" and "ab".
    const TMbusHelper text = Decoded({0x0D, 0x13, 0x04, '5', '.', '2', '1', 0x0D, 0x13, 0x02, 'b', 'a'});
    // The text is parsed as a number and then multiplied like any other value, here by the
    // volume's 0.001.
    EXPECT_DOUBLE_EQ(text.ItemVorlaValue(0), 12.5 * 0.001);
    EXPECT_EQ(MessageOf<EMbusError>([&] { (void)text.ItemVorlaValue(1); }),
              "''ab'' is not a valid floating point value");
    const TMbusHelper date = Decoded({0x02, 0x6C, 0x7D, 0x2B});
    EXPECT_DOUBLE_EQ(date.ItemVorlaValue(0), 0.0); // a date's Mult is 0
    const TMbusHelper dateTime = Decoded({0x04, 0x6D, 0x1E, 0x0E, 0x7D, 0x2B});
    // 1E is minute 30, 0E hour 14, and 7D 2B is 29 November 2019, day 43798; half past two adds
    // 14.5 / 24. That fraction has no exact binary form, hence the tolerance.
    EXPECT_NEAR(dateTime.ItemVorlaValue(0), 43798 + 14.5 / 24, 1e-9);
}

TEST(Scan, EveryPartHasThePlaceItWasReadFrom) {
    // The records of LongFrameWith start at frame offset 19.
    struct Case {
        const char* what;
        Bytes record;
        // In the order DIF, DIFE, VIF, unit count, unit, VIFE, length, data. An empty DIFE, VIFE
        // or data span still carries the offset where it would begin. A missing unit is {}, but an
        // empty unit text has its place, {22, 0}.
        BlockPlaces places;
        ByteList unitBytes;
    };
    const Case cases[] = {
        {"DIF, VIF and data", {0x01, 0x13, 0x05}, {19, {20, 0}, 20, {}, {}, {21, 0}, {}, {21, 1}}, {}},
        {"DIFE, plain-text unit and VIFE",
         {0x81, 0x40, 0xFC, 0x02, 0x61, 0xE9, 0x74, 0x05},
         {19, {20, 1}, 21, 22, {23, 2}, {25, 1}, {}, {26, 1}},
         {0x61, 0xE9}},
        {"empty plain-text unit", {0x00, 0x7C, 0x00}, {19, {20, 0}, 20, 21, {22, 0}, {22, 0}, {}, {22, 0}}, {}},
        {"variable length after a VIFE chain",
         {0x0D, 0x93, 0x80, 0x28, 0x02, 0x41, 0x42},
         {19, {20, 0}, 20, {}, {}, {21, 2}, 23, {24, 2}},
         {}},
        {"two DIFE, no data", {0x80, 0x80, 0x00, 0x13}, {19, {20, 2}, 22, {}, {}, {23, 0}, {}, {23, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Block b = OnlyRecord(c.record);
        EXPECT_TRUE(b.Places == c.places);
        // The raw unit bytes stay in frame order, unlike VIFString, which is turned round.
        EXPECT_EQ(b.VIFStringBytes, c.unitBytes);
        EXPECT_EQ(b.Places.Record(), (FrameSpan{19, static_cast<std::uint16_t>(c.record.size())}));
    }
}

TEST_F(SampleScan, RecordsLieEndToEndFromAfterTheHeader) {
    // Each record must begin where the one before ended, so a gap or an overlap shows at the first
    // record that is out of place.
    std::size_t next = FirstRecordOffset;
    for (const Block& b : decoder.Blocks()) {
        EXPECT_EQ(b.Places.DIF, next);
        next = b.Places.Record().end();
    }
    EXPECT_EQ(next, SampleAnswer.size() - 2); // checksum and stop byte follow
    const BlockPlaces& twelfth = decoder.Blocks()[11].Places;
    // The eleven records before it take 63 bytes: 19 + 63 = 82. Its VIF is at 83, its one VIFE at
    // 84 and its three data bytes at 85 to 87.
    EXPECT_EQ(twelfth.DIF, 82);
    EXPECT_EQ(twelfth.VIFE, (FrameSpan{84, 1}));
    EXPECT_EQ(twelfth.Data, (FrameSpan{85, 3}));
}

// Why and where the scan ended, and where the MDH byte lies, even when it is zero.
TEST(Scan, SaysWhyAndWhereItEnded) {
    using enum ScanEnd;
    struct Case {
        const char* what;
        Bytes records;
        ScanStop stop;
        int mdh;
        // MDH() is 0 both for a zero byte and for none; the empty optional tells the two apart.
        std::optional<std::uint16_t> offset;
    };
    // The stop's offset is that of the DIF the scan could not go past, even where a later byte is
    // to blame, as with the length byte CA: 19, not 21. For Complete it is the offset just after
    // the last record, and for Mdh that of the byte itself. Skipped fillers move it on: with a
    // filler at 22, the unsupported DIF is at 23. In the MoreRecords case the two offsets differ:
    // the DIF 1F is at 19, the MDH at 21.
    const Case cases[] = {
        {"one byte left", {0x01, 0x13, 0x05, 0x1F}, {Mdh, 22}, 0x1F, 22},
        {"a zero byte left", {0x01, 0x13, 0x05, 0x00}, {Mdh, 22}, 0x00, 22},
        {"nothing but a zero", {0x00}, {Mdh, 19}, 0x00, 19},
        {"nothing left", {0x01, 0x13, 0x05}, {Complete, 22}, 0x00, std::nullopt},
        {"no records", {}, {Complete, 19}, 0x00, std::nullopt},
        {"fillers, the last one the MDH", {0x01, 0x13, 0x05, 0x2F, 0x2F}, {Mdh, 23}, 0x2F, 23},
        {"more records follow, stopped on the last byte", {0x1F, 0x13, 0x00}, {MoreRecords, 19}, 0x00, 21},
        {"manufacturer data", {0x01, 0x13, 0x05, 0x0F, 0x13, 0x00, 0x00}, {ManufacturerData, 22}, 0x00, std::nullopt},
        {"a data field no record has", {0x01, 0x13, 0x05, 0x2F, 0x08, 0x13, 0x05, 0x06}, {UnsupportedData, 23}, 0, std::nullopt},
        {"a reserved length byte", {0x0D, 0x13, 0xCA, 0x00, 0x00}, {UnsupportedData, 19}, 0, std::nullopt},
        {"cut short", {0x04, 0x13, 0x00}, {Overrun, 19}, 0x00, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TMbusHelper decoder = Decoded(c.records);
        EXPECT_EQ(decoder.ScanStopped(), c.stop);
        EXPECT_EQ(decoder.MDH(), c.mdh);
        EXPECT_EQ(decoder.MDHOffset(), c.offset);
    }
}
