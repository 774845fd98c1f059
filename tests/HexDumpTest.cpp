/*
 * Feeds pasted text to the hex dump parser and checks the bytes, the token positions or the exact
 * error message that come out. Two helpers turn a parse into plain values, one into the bytes read
 * and one into the message thrown, so that most cases are rows of a table. The parser keeps no
 * state between the calls made here, and each case stands by itself.
 */
#include "AnalysisError.h"
#include "HexDump.h"
#include "MessageOf.h"

#include <QString>
#include <QStringList>
#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <vector>

using namespace report;

namespace {

std::vector<int> BytesOf(const QString& text) {
    const HexDump dump = ParseHexDump(text);
    // Only the first count entries belong to the dump, so the rest of FrameBytes is left out of
    // the comparison.
    return {dump.FrameBytes.begin(), dump.FrameBytes.begin() + dump.count};
}

// Gives NothingThrown when the text parses, so a test can also expect that there is no error.
std::string ErrorOf(const QString& text) {
    return MessageOf<AnalysisError>([&] { (void)ParseHexDump(text); });
}

} // namespace

TEST(ParseHexDump, TokensBecomeBytes) {
    struct Case {
        const char* text;
        std::vector<int> bytes;
    };
    // A token may have more than two digits, and its low eight bits become the byte: 1FF is 511
    // and gives FF. FFFFFFFF is the largest value accepted; the error cases below begin at
    // 100000000.
    const Case cases[] = {
        {"", {}},
        {"   \r\n ", {}},
        {" 68 73  73\r\n68 ", {0x68, 0x73, 0x73, 0x68}},
        {"fd Fd FD", {0xFD, 0xFD, 0xFD}},
        {"1FF", {0xFF}},
        {"7\t8\n9", {7, 8, 9}},
        {"FFFFFFFF 00000001", {0xFF, 0x01}},
        {"000000000068", {0x68}}, // leading zeros do not make a number larger
        {"\x01 12 \x02", {0x12}}, // control characters at the ends are trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BytesOf(QString::fromUtf8(c.text)), c.bytes);
    }
}

TEST(ParseHexDump, WhatIsNotAHexNumberIsAConversionError) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The message puts its own $ before the token, so a pasted $68 shows as $$68. Signs, prefixes
    // and full-width digits are refused rather than converted. Up to 32 UTF-16 units of the token
    // are quoted: 32 letters G stay whole, the 33rd is replaced by an ellipsis.
    const Case cases[] = {
        {"68 G1", "''$G1'' is not a valid integer value"},
        {"0x68", "''$0x68'' is not a valid integer value"},
        {"$68", "''$$68'' is not a valid integer value"},
        {"-1", "''$-1'' is not a valid integer value"},
        {"+1", "''$+1'' is not a valid integer value"},
        {"100000000", "''$100000000'' is not a valid integer value"},
        {"６８", "''$６８'' is not a valid integer value"},
        {"6\x01" "8", "''$6\\x018'' is not a valid integer value"},
        {"6\x1b[2J", "''$6\\x1B[2J'' is not a valid integer value"},
        // The message's form stays for a long token; only the token is cut.
        {"GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG", "''$GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG'' is not a valid integer value"},
        {"GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG 68",
         "''$GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG…'' is not a valid integer value"},
        {"0000000000000000000000000000000G0000",
         "''$0000000000000000000000000000000G…'' is not a valid integer value"},
        // A character of two UTF-16 units is not cut in half.
        {"GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG😀", "''$GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG…'' is not a valid integer value"},
        {"68,73", "''$68,73'' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ErrorOf(QString::fromUtf8(c.text)), c.error);
    }
}

// The NUL is joined on as a QChar, because the tables above pass their text as a char pointer,
// where it would end the string.
TEST(ParseHexDump, NulsAndHugeTokensInTheMessage) {
    // A NUL does not end the message, and a 10 MB token gives a short one.
    EXPECT_EQ(ErrorOf(QStringLiteral("68 19") + QChar(0) + QStringLiteral(" 19 68")),
              "''$19\\x00'' is not a valid integer value");
    EXPECT_EQ(ErrorOf(QString(10'000'000, u'G')),
              "''$" + std::string(32, 'G') + "…'' is not a valid integer value");
}

// 261 is the longest frame, 255 counted bytes plus 6 around them. In the last case token 262 is
// zz, which is no number, so getting the size message shows that the limit is checked before that
// token is converted.
TEST(ParseHexDump, AtMostOneLongFrameOfTokens) {
    EXPECT_EQ(ErrorOf(QString("00 ").repeated(261)), NothingThrown);
    EXPECT_EQ(ErrorOf(QString("00 ").repeated(262)), "Слишком много байт: пакет M-Bus не длиннее 261 байта");
    // A huge paste is refused at the first token too many, whatever follows.
    EXPECT_EQ(ErrorOf(QString("00 ").repeated(261) + QString("zz ").repeated(1'000'000)),
              "Слишком много байт: пакет M-Bus не длиннее 261 байта");
}

// Positions count characters of the pasted text, not bytes of the frame: the first token starts at
// 1 after the leading blank, and abc keeps its length of 3 though it yields one byte.
TEST(ParseHexDump, TokenPositionsInTheText) {
    const QString text = QStringLiteral(" 68 73\t\t73\n  68 abc");
    const HexDump dump = ParseHexDump(text);
    ASSERT_EQ(dump.tokens.size(), 5u);
    const QStringList expected = {"68", "73", "73", "68", "abc"};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(text.mid(dump.tokens[k].start, dump.tokens[k].length), expected[static_cast<qsizetype>(k)]);
}
