// The link layer's telegrams, timeouts and parsing, without a line.

#include "Endpoint.h"
#include "FrameBuilder.h"
#include "LinkTiming.h"
#include "MeterLink.h"
#include "QtPrinting.h"
#include "SimFrames.h"
#include "Telegrams.h"

#include <gtest/gtest.h>

using namespace meterlink;
using std::chrono::milliseconds;

namespace {

// Spells out wire bytes: "1040054516" is the five bytes 10 40 05 45 16.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

} // namespace

// The byte before the final 16 is the sum of the bytes from the C field on, modulo 256: 40 + FD =
// 13D gives 3D. The flag of ReqUd2 is the frame count bit, 20 in the C field, which makes 7B of
// 5B. In the selection, 0B counts the 11 bytes from 53 to the last FF.
TEST(Telegrams, BytesOnTheWire) {
    const struct {
        QByteArray telegram;
        const char* wire;
    } cases[] = {
        {ShortFrame(SND_NKE, 5), "1040054516"},
        {ShortFrame(SND_NKE, 253), "1040FD3D16"},
        {meterlink::ReqUd2(5, true), "107B058016"},
        {meterlink::ReqUd2(5, false), "105B056016"},
        {SelectionFrame(*ParseSecondaryId(u"09264317")), "680B0B6853FD5217432609FFFFFFFF2716"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        EXPECT_EQ(c.telegram, Hex(c.wire));
    }
}

// Short text is filled with zeros on the left, so "1" means 00000001 and its 01 goes first. F in
// either case is a wildcard for one digit; other letters, signs, an empty text and more than eight
// digits are refused.
TEST(Telegrams, SecondaryIdDigitsLowPairFirstWithWildcards) {
    const struct {
        const char16_t* text;
        std::optional<std::array<std::uint8_t, 4>> bcd;
    } cases[] = {
        {u"09264317", {{0x17, 0x43, 0x26, 0x09}}},
        {u"9264317", {{0x17, 0x43, 0x26, 0x09}}},
        {u"0926FFFF", {{0xFF, 0xFF, 0x26, 0x09}}},
        {u"0926ff1f", {{0x1F, 0xFF, 0x26, 0x09}}},
        {u"1", {{0x01, 0x00, 0x00, 0x00}}},
        {u"", std::nullopt},
        {u"123456789", std::nullopt},
        {u"0926-317", std::nullopt},
        {u"0926A317", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const std::optional<SecondaryId> id = ParseSecondaryId(c.text);
        // Has to stop the test on a mismatch, since the bytes of c.bcd are read below on the
        // strength of id alone.
        ASSERT_EQ(id.has_value(), c.bcd.has_value());
        if (id) {
            EXPECT_EQ(id->bcd, *c.bcd);
        }
    }
}

// At 2400 baud 330 bits take 137.5 ms, counted as 138, and three bytes of 11 bits take 13.75 ms,
// counted as 14.
TEST(LinkTiming, FollowsTheLineSpeed) {
    // 330 bit times + 50 ms to start the answer, three bytes' time between
    // bytes, each with the converter's latency on top; rounded up.
    const struct {
        int baud;
        long long answer, interByte;
    } cases[] = {{300, 1100 + 50 + 100, 110 + 100}, {2400, 138 + 50 + 100, 14 + 100}, {9600, 35 + 50 + 100, 4 + 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        const LinkTiming timing = SerialTiming(c.baud);
        EXPECT_EQ(timing.answer.count(), c.answer);
        EXPECT_EQ(timing.interByte.count(), c.interByte);
    }
    // The speed behind a gateway is not in the endpoint, so the answer time is that of 2400 baud
    // with the network's delay added.
    const LinkTiming tcp = TcpTiming();
    EXPECT_EQ(tcp.answer, SerialTiming(2400).answer + NetworkLatency);
}

// A value given by the user replaces its own timeout whole, with no latency added, and
// std::nullopt leaves the one reckoned from the line.
TEST(LinkTiming, TheAnswerTimeoutAndTheGapAreTheUsersEachApart) {
    const LinkTiming line = SerialTiming(2400);
    const LinkTiming answer = TimingFor(SerialEndpoint{"COM3", 2400}, milliseconds{50});
    EXPECT_EQ(answer.answer, milliseconds{50});
    EXPECT_EQ(answer.interByte, line.interByte);
    const LinkTiming gap = TimingFor(SerialEndpoint{"COM3", 2400}, std::nullopt, milliseconds{5000});
    EXPECT_EQ(gap.answer, line.answer);
    EXPECT_EQ(gap.interByte, milliseconds{5000});
    EXPECT_EQ(TimingFor(TcpEndpoint{"gw", 10001}, std::nullopt).answer, TcpTiming().answer);
}

// The answer timeout, the longest frame (261 bytes of 11 bits) and one gap.
TEST(LinkTiming, AWholeAnswerHasADeadline) {
    // The longest frame is 261 * 11 = 2871 bits: 1196.25 ms at 2400 baud, counted as 1197, and 300
    // ms at 9600. The user's timeouts in the last row leave that middle term alone.
    const struct {
        LinkTiming timing;
        long long deadline;
    } cases[] = {
        {SerialTiming(2400), 288 + 1197 + 114},
        {SerialTiming(9600), 185 + 300 + 104},
        {TcpTiming(), 688 + 1197 + 514},
        {TimingFor(SerialEndpoint{"COM3", 2400}, milliseconds{100}, milliseconds{20}), 100 + 1197 + 20},
    };
    for (const auto& c : cases) EXPECT_EQ(c.timing.Deadline().count(), c.deadline);
}

TEST(Endpoint, HostAndPort) {
    const struct {
        const char16_t* text;
        // A null host marks text that must be refused. An IPv6 address needs its brackets, which
        // are not part of the host, or its last colon could not be told from the port's.
        const char* host;
        int port;
    } cases[] = {
        {u"127.0.0.1:10001", "127.0.0.1", 10001}, {u"gateway.local:502", "gateway.local", 502},
        {u"[::1]:10001", "::1", 10001},           {u"gateway", nullptr, 0},
        {u":10001", nullptr, 0},                  {u"gateway:0", nullptr, 0},
        {u"gateway:65536", nullptr, 0},           {u"gateway:port", nullptr, 0},
        {u"::1:10001", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const std::optional<TcpEndpoint> endpoint = ParseHostPort(c.text);
        ASSERT_EQ(endpoint.has_value(), c.host != nullptr);
        if (!endpoint) continue;
        EXPECT_EQ(endpoint->host, QString::fromLatin1(c.host));
        EXPECT_EQ(endpoint->port, c.port);
    }
}

// The 1F has to stand where a DIF is due. After 01 13 it is the one data byte of that record, and
// after 0F it belongs to the manufacturer's data. A frame that has lost its stop byte announces
// nothing, though its 1F is still there.
TEST(MoreTelegrams, OnlyAFinalDif1FAnnouncesMore) {
    const QByteArrayList three = sim::ThreeTelegrams();
    const struct {
        const char* what;
        QByteArray frame;
        bool more;
    } cases[] = {
        {"1F as the last byte", three[0], true},
        {"1F before manufacturer bytes", three[1], true},
        {"no 1F", three[2], false},
        {"the sample answer", sim::SampleTelegram(), false},
        {"0F: manufacturer data, no more telegrams", sim::AsBytes(LongFrameWith({0x01, 0x13, 0x01, 0x0F, 0x1F})), false},
        {"1F as data, not as a DIF", sim::AsBytes(LongFrameWith({0x01, 0x13, 0x1F})), false},
        {"rejected by the decoder", three[0].first(three[0].size() - 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MoreTelegramsFollow(c.frame), c.more);
    }
}
