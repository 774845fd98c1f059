/*
 * Runs hex dumps through the analysis and compares the report's strings, cells and byte ranges
 * with exact expected values. Input is either the shared sample of 121 bytes and 16 records or a
 * frame built around a few record bytes, turned into dump text and parsed again, so that parser
 * and decoder both take part. Other tests call the formatting functions directly, for byte counts,
 * the error box, tab-separated rows, the window caption and the escaping of control characters.
 * The tests share constants but no changing state, so their order does not matter.
 */
#include "Analysis.h"
#include "DecodeOutput.h"
#include "DumpText.h"
#include "FrameReport.h"
#include "Locales.h"
#include "TextFormat.h"
#include "SampleDump.h"
#include "SampleTable.h"
#include "ShownText.h"
#include "WindowTexts.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace report;

namespace {

// Returns the report by value, so it outlives the temporary analysis it is taken from.
FrameReport ReportOf(const QString& text, const QLocale& locale) { return Analyse(text, locale).Report(); }

// A frame around the given records, as the text a user would paste.
QString DumpOf(const Bytes& records) { return DumpText(LongFrameWith(records)); }

const QString Sample = SampleDumpLines().join(QStringLiteral("\n"));

// 19 in a long frame: 68 L L 68, then control, address and CI bytes, then the 12-byte fixed
// header.
constexpr int FirstRecordOffset = mbus::FirstRecordOffset;

} // namespace

TEST(FrameReport, SampleTexts) {
    const HexDump dump = ParseHexDump(Sample);
    EXPECT_EQ(dump.count, 121);
    EXPECT_EQ(ByteCountLine(dump), "Число байт в пакете 121 указанный размер 121");

    const FrameReport report = ReportOf(Sample, Dot);
    EXPECT_EQ(report.device, SampleDevice);
    EXPECT_EQ(report.header, SampleHeaderLines);
    EXPECT_EQ(report.mdh, "00");
    EXPECT_EQ(report.warning, "");
}

TEST(FrameReport, SampleTableInBothSeparators) {
    for (const QLocale& locale : {Dot, Comma}) {
        SCOPED_TRACE(locale.name().toStdString());
        const FrameReport report = ReportOf(Sample, locale);
        // An assertion, since the loops below index 16 rows and would run past the end of a
        // shorter list.
        ASSERT_EQ(report.rows.size(), 16);
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < ColumnCount; ++c) {
                // The expected cell is built with the locale's own decimal point, so one table of
                // cells serves both separators.
                EXPECT_EQ(report.rows[r][c], SampleCell(r, c, locale.decimalPoint().front()))
                    << "row " << r + 1 << ", column " << c + 1;
            }
        }
    }
}

// The text report's table is the window's cells under the captions, each
// column as wide as its widest cell in characters and two blanks from the
// next, also where the decimal point is no ASCII character.
TEST(TextReport, ColumnsLineUpByCharactersInAnyRegionalSettings) {
    // The Arabic and Persian decimal point takes two bytes in UTF-8 but one QChar, so widths
    // counted in bytes would misalign these tables.
    const QLocale locales[] = {Dot, Comma, QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran)};
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        const Analysis analysis = Analyse(Sample, locale);
        QList<RecordRow> rows = analysis.Report().rows;
        RecordRow captions;
        for (int c = 0; c < ColumnCount; ++c) captions[c] = QString::fromStdU16String(std::u16string(ColumnCaptions[c]));
        // The captions join the rows before the widths are measured, because a caption can be the
        // widest cell of its column.
        rows.prepend(captions);
        std::array<qsizetype, ColumnCount> widths{};
        for (const RecordRow& row : rows)
            for (int c = 0; c < ColumnCount; ++c) widths[c] = std::max(widths[c], row[c].size());
        QString expected;
        for (const RecordRow& row : rows) {
            // The last column is left out of the padding, so no filling blanks stand before the
            // line break.
            for (int c = 0; c + 1 < ColumnCount; ++c) expected += row[c].leftJustified(widths[c] + 2);
            expected += row[ColumnCount - 1] + u'\n';
        }
        const QString text = QString::fromUtf8(OneDumpOutput(analysis, OutputFormat::Text));
        // Compares from the caption line, found by its leading N after a line break, to the end of
        // the output; text added after the table would fail here too.
        EXPECT_EQ(text.mid(text.indexOf(u"\nN ") + 1), expected);
    }
}

TEST(FrameReport, RecordRangesTileTheDataArea) {
    const FrameReport report = ReportOf(Sample, Dot);
    ASSERT_EQ(report.recordRanges.size(), 16);
    // Walks the ranges in order: each must start where the one before it ended, so a gap or an
    // overlap fails at the record concerned.
    int next = FirstRecordOffset;
    for (const mbus::FrameSpan& range : report.recordRanges) {
        EXPECT_EQ(range.offset, next);
        next += range.size;
    }
    EXPECT_EQ(next, 121 - 2); // checksum and stop byte follow
    // The first eleven records take 7 + 8 + 24 + 12 + 12 = 63 bytes after offset 19, which puts
    // record 12 at 82.
    EXPECT_EQ(report.recordRanges[11].offset, 19 + 7 + 8 + 4 * 6 + 3 * 4 + 2 * 6);
    EXPECT_EQ(report.recordRanges[11].size, 6);
}

TEST(FrameReport, CellsOfOtherValueKinds) {
    struct Case {
        Bytes record;
        int column;
        const char* cell;
    };
    // In 7D 2B the low five bits of 7D give day 29, the low nibble of 2B month 11, and the
    // remaining bits 3 + 16 = year 19. Minute byte 9E is 1E, 30 minutes, with the invalid bit 80
    // set. The float 41AC0000 is 21.5, which VIF 13 scales by 0.001 to 0,0215. The DIFE bytes 90
    // 20 give tariff 1 + 2 × 4 = 9.
    const Case cases[] = {
        {{0x02, 0x6C, 0x7D, 0x2B}, 6, "29.11.2019"},
        {{0x04, 0x6D, 0x1E, 0x0E, 0x7D, 0x2B}, 6, "29.11.2019 14:30:00"},
        {{0x04, 0x6D, 0x00, 0x00, 0x7D, 0x2B}, 6, "29.11.2019"}, // midnight: the date alone
        {{0x04, 0x6D, 0x9E, 0x0E, 0x7D, 0x2B}, 6, "not valid"},
        {{0x04, 0x6D, 0x9E, 0x0E, 0x7D, 0x2B}, 14, "vtDateTime"},
        {{0x02, 0x6C, 0x00, 0x00}, 6, "not valid"},
        {{0x0D, 0x78, 0x02, 0xF0, 0xCF}, 6, "Пр"}, // sent last character first
        {{0x0D, 0x78, 0x00}, 6, ""},
        {{0x05, 0x13, 0x00, 0x00, 0xAC, 0x41}, 6, "0,0215"},
        {{0x05, 0x13, 0x00, 0x00, 0xC0, 0x7F}, 6, "NAN"},
        {{0x05, 0x13, 0x00, 0x00, 0x80, 0xFF}, 6, "-INF"},
        {{0x0E, 0x13, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12}, 6, "129078563,412"},
        {{0x01, 0x10, 0x01}, 6, "1E-6"},
        {{0x84, 0x90, 0x20, 0x13, 0, 0, 0, 0}, 11, "9"},
        {{0x34, 0x13, 0, 0, 0, 0}, 13, "3"},
        {{0x34, 0x13, 0, 0, 0, 0}, 7, "Объем зн-е в период ошибки"},
        {{0x06, 0x13, 1, 0, 0, 0, 0, 0}, 14, "vtBInt"},
        {{0x0D, 0x13, 0x00}, 14, "vrStr"},
        {{0x05, 0x13, 0, 0, 0, 0}, 14, "vtSngl"},
        {{0x09, 0x13, 0x00}, 14, "vtBCD"},
        {{0x01, 0x13, 0x00}, 14, "vtShortInt"},
        {{0x02, 0xFD, 0x48, 0xFD, 0x08}, 15, "напряжение"},
        {{0x02, 0xFD, 0x48, 0xFD, 0x08}, 16, "230,1 В"},
        {{0x0D, 0xFD, 0x11, 0x02, 0x42, 0x41}, 16, "AB"},
        {{0x02, 0x7F, 0x01, 0xAB}, 16, "01 AB"},
        {{0x02, 0xFD, 0x3B, 0x01, 0x00}, 15, "резерв"},
        {{0x02, 0xFD, 0x3B, 0x01, 0x00}, 16, ""},
    };
    for (const Case& c : cases) {
        const QString dump = DumpOf(c.record);
        SCOPED_TRACE(dump.toStdString());
        const FrameReport report = ReportOf(dump, Comma);
        ASSERT_EQ(report.rows.size(), 1);
        EXPECT_EQ(report.rows[0][c.column], QString::fromUtf8(c.cell));
    }
}

// Data field F stops the decoding: the record before it stays in the table and the warning names
// the type. In the second frame 1F stands alone at the end and is taken as the MDH byte, without a
// warning, although its low nibble is F too.
TEST(FrameReport, WarningAndMdh) {
    const FrameReport stopped = ReportOf(DumpOf({0x01, 0x13, 0x05, 0x0F, 0xAA, 0xBB}), Dot);
    EXPECT_EQ(stopped.rows.size(), 1);
    EXPECT_EQ(stopped.warning, "Внимание! Неподдерживаемый тип данных DIF = 15");
    const FrameReport mdh = ReportOf(DumpOf({0x01, 0x13, 0x05, 0x1F}), Dot);
    EXPECT_EQ(mdh.mdh, "1F");
    EXPECT_EQ(mdh.warning, "");
}

// The stated size is the length byte, second in the dump, plus the 6 bytes it does not count: two
// start bytes, two length bytes, checksum and stop. FF gives 255 + 6 = 261; with no second byte
// the length counts as 0, which gives 6.
TEST(FrameReport, ByteCountLineOfShortInput) {
    EXPECT_EQ(ByteCountLine(ParseHexDump(u"")), "Число байт в пакете 0 указанный размер 6");
    EXPECT_EQ(ByteCountLine(ParseHexDump(u"68")), "Число байт в пакете 1 указанный размер 6");
    EXPECT_EQ(ByteCountLine(ParseHexDump(u"68 FF")), "Число байт в пакете 2 указанный размер 261");
}

// The last character alone decides: a Cyrillic letter or a digit gets the full stop, while a
// bracket, a hyphen or an existing stop is left as it is. An empty text stays empty.
TEST(FrameReport, ErrorBoxAddsAFullStopAfterLettersAndDigits) {
    EXPECT_EQ(ErrorBoxText("1 байт <> 2 байту"), "1 байт <> 2 байту.");
    EXPECT_EQ(ErrorBoxText("0 и/или 3 байт <> $68"), "0 и/или 3 байт <> $68.");
    EXPECT_EQ(ErrorBoxText("Последний байт <> $16 или неверная длина пакета (байт 1, 2)"),
              "Последний байт <> $16 или неверная длина пакета (байт 1, 2)");
    EXPECT_EQ(ErrorBoxText("done."), "done.");
    EXPECT_EQ(ErrorBoxText("a-"), "a-");
    EXPECT_EQ(ErrorBoxText(""), "");
}

TEST(FrameReport, RecordBytesCountFromOneAmongTheBytesRead) {
    const FrameReport report = ReportOf(Sample, Dot);
    // Offsets count from 0 and the last one is inclusive: 19 + 7 − 1 = 25. The total is the
    // argument as given, as the 125 below shows.
    EXPECT_EQ(RecordBytesText(report.recordRanges[0], 121), "смещения 19–25 (от 0) из 121");
    EXPECT_EQ(RecordBytesText(report.recordRanges[11], 121), "смещения 82–87 (от 0) из 121");
    EXPECT_EQ(RecordBytesText(report.recordRanges[15], 125), "смещения 111–118 (от 0) из 125");
}

// The range, not the MDH text, tells whether a byte was left over: the sample's text is "00"
// without such a byte, and a real zero byte must still have a range. After the record 01 13 05 the
// leftover byte lies at 19 + 3 = 22.
TEST(FrameReport, MdhByteIsTheLastDataByteWhenOneIsLeftOver) {
    struct Case {
        const char* name;
        Bytes records;
        std::optional<int> offset;
    };
    const Case cases[] = {
        {"no byte left", {0x01, 0x13, 0x05}, std::nullopt},
        {"one byte left", {0x01, 0x13, 0x05, 0x1F}, FirstRecordOffset + 3},
        {"a zero byte left", {0x01, 0x13, 0x05, 0x00}, FirstRecordOffset + 3},
        {"stopped, nothing left", {0x01, 0x13, 0x05, 0x0F, 0x13, 0xAA, 0xBB}, std::nullopt},
        {"stopped on the last byte, a zero", {0x1F, 0x13, 0x00}, FirstRecordOffset + 2},
        {"no records", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameReport report = ReportOf(DumpOf(c.records), Dot);
        // Ends the whole test on a mismatch, since reading an empty optional below would be
        // undefined.
        ASSERT_EQ(report.mdhRange.has_value(), c.offset.has_value());
        if (c.offset) {
            EXPECT_EQ(report.mdhRange->offset, *c.offset);
            EXPECT_EQ(report.mdhRange->size, 1);
        }
    }
}

TEST(FrameReport, TextSpansCoverTokensAndTheBlanksBetweenThemLineByLine) {
    const QString text = QStringLiteral(" 68 73\n74  75\r\n\n76 ab");
    const HexDump dump = ParseHexDump(text);
    struct Case {
        mbus::FrameSpan range;
        QStringList spans;
    };
    // Ranges count tokens, here 0 to 5. Tokens 2 to 4 are 74, 75 and 76, and the line breaks
    // before 76 split them into two spans. A range that starts past the last token gives no span.
    const Case cases[] = {
        {{0, 1}, {"68"}},
        {{0, 2}, {"68 73"}},
        {{1, 3}, {"73", "74  75"}},
        {{2, 3}, {"74  75", "76"}},
        {{4, 5}, {"76 ab"}}, // cut at the last byte read
        {{6, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.offset);
        QStringList spans;
        for (const TokenSpan& span : TextSpans(dump, text, c.range)) spans.append(text.mid(span.start, span.length));
        EXPECT_EQ(spans, c.spans);
    }
}

// Each row ends with a line break, the last one too, so captions and two rows split into four
// parts with an empty one at the end. Empty cells keep their tabs: seven before column 7 and nine
// after it, 16 for 17 columns.
TEST(FrameReport, TabSeparatedRowsUnderTheCaptions) {
    RecordRow first;
    RecordRow second;
    for (int c = 0; c < ColumnCount; ++c) {
        first[c] = QString::number(c);
        second[c] = c == 7 ? QStringLiteral("Объем") : QString();
    }
    const QString text = TabSeparated({first, second});
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], CaptionLine);
    EXPECT_EQ(lines[1], "0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16");
    EXPECT_EQ(lines[2], "\t\t\t\t\t\t\tОбъем\t\t\t\t\t\t\t\t\t");
    EXPECT_EQ(lines[3], "");
}

TEST(WindowText, CaptionWithTheShortDate) {
    EXPECT_EQ(window_text::CaptionWithDate(window_text::Caption, QDate(2019, 11, 29), Comma), "Зорвик 29.11.2019");
    EXPECT_EQ(window_text::CaptionWithDate(window_text::Caption, QDate(2019, 11, 29), Dot), "Зорвик 11/29/19");
}

TEST(TsvRows, ControlCharactersInACellBecomeVisible) {
    mbus::TMbusHelper decoder;
    decoder.AnswerFromSlave(
        LongFrameWith({0x0D, 0xFD, 0x0E, 0x09, 'J', '[', 0x1B, 'c', '\n', '\r', 'b', '\t', 'a'})); // last character first
    std::string tsv = "before\n";
    // The prefix already ends in a tab and goes in front of the row's own cells; the row is
    // appended, so the text before it stays. The hex cell keeps the order of transmission while
    // the text cells are reversed. A raw tab or line break in them would add a column or a row.
    AppendTsvRows(tsv, decoder, CellStyle(Dot), "a.txt\t12\t");
    EXPECT_EQ(tsv, "before\na.txt\t12\t1\t0D\t\tFD\t0E\t4A5B1B630A0D620961\t"
                   "a\\x09b\\x0D\\x0Ac\\x1B[J\tFirmware\t\t1\t0\t0\t0\t0\tvrStr\tверсия встроенного ПО\t"
                   "a\\x09b\\x0D\\x0Ac\\x1B[J\n");
    // The second flag alone brings the line column; file, byte, time and id need the others.
    EXPECT_EQ(TsvHeading(true, true, true).substr(0, 26), "file\tline\tbyte\ttime\tid\tN\tD");
    EXPECT_EQ(TsvHeading(false, true, false).substr(0, 8), "line\tN\tD");
}

TEST(MakeControlsVisible, OnlyWhatWasWrittenSinceTheStart) {
    struct Case {
        std::string text;
        std::string visible;
    };
    // The kept prefix is six bytes long, so its 01 lies before the start position and stays raw.
    // After it, the two-byte control character U+0085 becomes \x85, while the no-break space
    // U+00A0, ё and a plain backslash are left alone.
    const Case cases[] = {
        {"\x01kept|", "\x01kept|"},
        {"\x01kept|plain Объем\\", "\x01kept|plain Объем\\"},
        {"\x01kept|\x7f\xc2\x85\xc2\xa0ё\x1f", "\x01kept|\\x7F\\x85\xc2\xa0ё\\x1F"},
    };
    // Copied from the constant table, because the cursor changes the text in place.
    for (Case c : cases) {
        {
            // The block ends the cursor's life before the text is compared.
            OutputCursor out(c.text);
            MakeControlsVisible(out, 6);
        }
        EXPECT_EQ(c.text, c.visible);
    }
}
