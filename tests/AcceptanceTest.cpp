/*
 * Checks what the decoder takes from a whole frame and which frames it refuses. Frames come from
 * the recorded sample, changed byte by byte, or from LongFrameWith() with a chosen header and
 * records. Accepted ones are compared through the decoder's getters, refused ones through the
 * message and the Fault() of the EMbusError thrown.
 */
#include "FrameBuilder.h"
#include "MessageOf.h"
#include "SampleAnswer.h"

#include <zorvik/MBus.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace mbus;

namespace {

// A new decoder for each call, so no frame sees what an earlier one left. An accepted frame gives
// NothingThrown instead of a message.
std::string RejectionOf(const Bytes& frame) {
    return MessageOf<EMbusError>([&] { TMbusHelper().AnswerFromSlave(frame); });
}

Bytes Sample() { return {SampleAnswer.begin(), SampleAnswer.end()}; }

} // namespace

TEST(Acceptance, FreshDecoderIsEmpty) {
    const TMbusHelper decoder;
    EXPECT_EQ(decoder.Count(), 0);
    EXPECT_EQ(decoder.MDH(), 0);
    EXPECT_EQ(decoder.ScanBlocksError(), "");
    EXPECT_EQ(decoder.PrimaryID(), 0);
    EXPECT_EQ(decoder.IDNumber(), 0);
    EXPECT_EQ(decoder.MeterVersionIDInt(), 0);
    EXPECT_FALSE(decoder.LocalDescribeVIF());
    const VDS_DATA data = decoder.VData();
    // Compared as raw bytes, so that a field added to VDS_DATA is covered without a line of its
    // own.
    const std::array<std::uint8_t, sizeof data> zeros{};
    EXPECT_EQ(std::memcmp(&data, zeros.data(), sizeof data), 0);
}

TEST(Acceptance, SampleAnswerHeader) {
    TMbusHelper decoder;
    decoder.AnswerFromSlave(SampleAnswer);
    EXPECT_EQ(decoder.PrimaryID(), 253);
    EXPECT_EQ(decoder.IDNumber(), 9264317);
    EXPECT_EQ(decoder.MeterType(), "Тепло (расх. в обратке)");
    EXPECT_EQ(decoder.MeterVersionID(), "1");
    EXPECT_EQ(decoder.MeterVersionIDInt(), 1);
    const VDS_DATA data = decoder.VData();
    // The length byte 0x73 is 115; less the 3 bytes C, A and CI and the 12 of the fixed header,
    // 100 bytes of records remain. Data[99] is thus the last of them, and Data[100] must still be
    // zero.
    EXPECT_EQ(data.DataSize, 100);
    EXPECT_EQ(data.Header.Manufacture, (std::array<std::uint8_t, 2>{0xD4, 0x4E}));
    EXPECT_EQ(data.Header.AccessN, 4);
    EXPECT_EQ(data.Data[0], 0x04);
    EXPECT_EQ(data.Data[99], 0x00);
    EXPECT_EQ(data.Data[100], 0x00);

    std::string expected = "68 73 73 68";
    // The first four bytes are in the literal already; the checksum and the stop byte, the last
    // two of the frame, are not part of the hex text.
    for (std::size_t k = 4; k < SampleAnswer.size() - 2; ++k) {
        static const char digits[] = "0123456789ABCDEF";
        expected += {' ', digits[SampleAnswer[k] >> 4], digits[SampleAnswer[k] & 15]};
    }
    EXPECT_EQ(decoder.DataInHex(), expected);
    EXPECT_TRUE(decoder.DataInHex().starts_with("68 73 73 68 08 FD 72 17 43 26 09 D4 4E 01 04 04 00 00 00"));
}

// Where a frame breaks several rules, the message tells which check comes first. Each fault names
// its kind, the offset, the value expected and the value found, with -1 for a byte the frame does
// not have.
TEST(Acceptance, RejectionsInTheOrderOfTheChecks) {
    struct Case {
        const char* what;
        Bytes frame;
        const char* message;
        FrameFault fault;
    };
    using enum FrameFault::Kind;
    // The sample has 121 bytes, so the checksum is at offset 119 and the stop byte at 120.
    Bytes badChecksum = Sample();
    badChecksum[119] = 0x70;
    Bytes badStart0 = Sample();
    badStart0[0] = 0x10;
    Bytes badStart3 = Sample();
    badStart3[3] = 0x69;
    Bytes badLength = Sample();
    badLength[2] = 0x74;
    Bytes badStop = Sample();
    badStop[120] = 0x17;
    // Wrong in two places, the CI and the stop byte: the stop byte must be the one reported.
    Bytes stopAndCi = LongFrameWith({}, SampleHeader, 0x78);
    stopAndCi.back() = 0x00;
    Bytes shortStop = Sample();
    shortStop.pop_back();
    // Both length bytes agree on 0x74, which is 116, so the frame should have 116 + 6 = 122 bytes.
    // The stop byte is then looked for at offset 121, one past the end of the sample.
    Bytes longLength = Sample();
    longLength[1] = longLength[2] = 0x74;

    const Case cases[] = {
        {"checksum", badChecksum, "Ошибка CRC: ожидалось 71 получено 70", {Checksum, 119, 0x71, 0x70}},
        {"start byte 0", badStart0, "0 и/или 3 байт <> $68", {Start, 0, 0x68, 0x10}},
        {"start byte 3", badStart3, "0 и/или 3 байт <> $68", {Start, 3, 0x68, 0x69}},
        {"nothing", {}, "0 и/или 3 байт <> $68", {Start, 0, 0x68, -1}},
        {"three bytes", {0x68, 0x03, 0x03}, "0 и/или 3 байт <> $68", {Start, 3, 0x68, -1}},
        {"length bytes differ", badLength, "1 байт <> 2 байту", {Length, 2, 0x73, 0x74}},
        {"stop byte", badStop, "Последний байт <> $16 или неверная длина пакета (байт 1, 2)", {Stop, 120, 0x16, 0x17}},
        {"stop before CI", stopAndCi, "Последний байт <> $16 или неверная длина пакета (байт 1, 2)", {Stop, 20, 0x16, 0x00}},
        {"stop byte missing", shortStop, "Последний байт <> $16 или неверная длина пакета (байт 1, 2)", {Stop, 120, 0x16, -1}},
        {"length past the bytes", longLength, "Последний байт <> $16 или неверная длина пакета (байт 1, 2)", {Stop, 121, 0x16, -1}},
        {"CI 0x78", LongFrameWith({}, SampleHeader, 0x78), "Неподдерживаемая Variable Data Structure", {ControlInformation, 6, 0x72, 0x78}},
        {"L = 0", {0x68, 0x00, 0x00, 0x68, 0x00, 0x16}, "Неподдерживаемая Variable Data Structure", {ControlInformation, 6, 0x72, -1}},
        {"L = 3", {0x68, 0x03, 0x03, 0x68, 0x08, 0xFD, 0x72, 0x77, 0x16},
         "Пакет короче заголовка Variable Data Structure", {TooShort, 1, 15, 0x03}},
        {"L = 14", LongFrameWith({}, Bytes(11, 0)), "Пакет короче заголовка Variable Data Structure", {TooShort, 1, 15, 14}},
        {"checksum of a bare header", [] { Bytes f = LongFrameWith({}); f[f.size() - 2] ^= 0xFF; return f; }(),
         "Ошибка CRC: ожидалось 2B получено D4", {Checksum, 19, 0x2B, 0xD4}}
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RejectionOf(c.frame), c.message);
        // The second run is for the fault alone. If nothing were thrown, the comparison of
        // messages above would already have failed.
        try {
            TMbusHelper().AnswerFromSlave(c.frame);
        } catch (const EMbusError& e) {
            EXPECT_EQ(e.Fault(), c.fault);
        }
    }
    EXPECT_EQ(RejectionOf(LongFrameWith({})), NothingThrown); // L = 15: the header alone
}

TEST(Acceptance, NeverReadsPastTheGivenCount) {
    // The stop byte lies just past the count: the frame must be rejected, not read.
    const Bytes sample = Sample();
    TMbusHelper decoder;
    EXPECT_THROW(decoder.AnswerFromSlave(sample.data(), sample.size() - 1), EMbusError);
    EXPECT_NO_THROW(TMbusHelper().AnswerFromSlave(sample.data(), sample.size()));
}

TEST(Acceptance, LargestFrameIsAccepted) {
    // The loop stops at 80 records of three bytes, 240 in all. With the 15 bytes of C, A, CI and
    // header that makes 255, the most a length byte can state.
    Bytes records;
    while (records.size() + 2 <= 240) records.insert(records.end(), {0x01, 0x13, 0x2A}); // 8-bit volume
    TMbusHelper decoder;
    decoder.AnswerFromSlave(LongFrameWith(records));
    EXPECT_EQ(decoder.VData().DataSize, 240);
    EXPECT_EQ(decoder.Count(), 80);
}

TEST(Acceptance, IdentificationNumberReadsEachByteAsTwoDecimalDigits) {
    struct Case {
        std::array<std::uint8_t, 4> id;
        std::int32_t number;
    };
    // The least significant byte comes first. A byte with a digit above 9 counts as 00 altogether:
    // 0x1A in the lowest place gives 9264300, not 9264310.
    const Case cases[] = {
        {{0x17, 0x43, 0x26, 0x09}, 9264317},
        {{0x1A, 0x43, 0x26, 0x09}, 9264300},
        {{0x99, 0x99, 0x99, 0x99}, 99999999},
        {{0x00, 0x00, 0x00, 0xA0}, 0},
    };
    for (const Case& c : cases) {
        Bytes header = SampleHeader;
        std::copy(c.id.begin(), c.id.end(), header.begin());
        TMbusHelper decoder;
        decoder.AnswerFromSlave(LongFrameWith({}, header));
        EXPECT_EQ(decoder.IDNumber(), c.number);
    }
}

TEST(Acceptance, MediumTexts) {
    struct Case {
        int medium;
        const char* text;
    };
    // Besides the named media the table takes values from the ranges around them: 16 and 21 share
    // one text, 26 to 31 have another, and from 32 up to 255 the first returns.
    const Case cases[] = {
        {0, "Прочие"},         {2, "Электричество"},   {4, "Тепло (расх. в обратке)"},
        {7, "Вода"},           {12, "Тепло (расх. в подаче)"}, {14, "Шина / Система"},
        {15, "Неизвестный"},   {16, "Резерв"},         {21, "Резерв"},
        {0x16, "Холодная вода"}, {23, "Двойная вода"}, {24, "Давление"},
        {25, "A/D конвертер"}, {26, "Неизветсный тип"}, {0x1C, "Неизветсный тип"},
        {31, "Неизветсный тип"}, {32, "Резерв"},       {0x40, "Резерв"},
        {255, "Резерв"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medium);
        Bytes header = SampleHeader;
        // The medium is the eighth header byte, after four of identification, two of manufacturer
        // and one of version.
        header[7] = static_cast<std::uint8_t>(c.medium);
        TMbusHelper decoder;
        decoder.AnswerFromSlave(LongFrameWith({}, header));
        EXPECT_EQ(decoder.MeterType(), c.text);
    }
}
