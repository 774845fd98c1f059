/*
 * Checks the step from pasted text to what the window shows. Analyse() first reads the text as
 * hex, then decodes the bytes, and each step can fail by itself: dump tells whether the first
 * succeeded, Accepted() whether both did. The lines for count, error and warning follow from that.
 */
#include "Analysis.h"
#include "DumpText.h"
#include "Locales.h"
#include "SampleDump.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

const QString Sample = SampleDumpLines().join(QStringLiteral("\n"));

} // namespace

TEST(Analyse, WhatEachOutcomeShows) {
    struct Case {
        const char* what;
        QString text;
        bool read;
        bool accepted;
        const char* countLine;
        const char* error;
        const char* warning;
    };
    // The stated size is the length byte plus 6, so the sample gives 115 + 6 = 121 and an empty
    // text 0 + 6 = 6. Chopping three characters takes the last byte's two digits and the blank
    // before them. A scan stopped at an unsupported DIF is still an accepted frame, with a
    // warning.
    const Case cases[] = {
        {"the sample", Sample, true, true, "Число байт в пакете 121 указанный размер 121", "", ""},
        {"an empty box", QString(), true, false, "Число байт в пакете 0 указанный размер 6", "0 и/или 3 байт <> $68.", ""},
        {"the sample less its stop byte", Sample.chopped(3), true, false,
         "Число байт в пакете 120 указанный размер 121",
         "Последний байт <> $16 или неверная длина пакета (байт 1, 2)", ""},
        {"no hex", QStringLiteral("68 G1"), false, false, "", "''$G1'' is not a valid integer value.", ""},
        {"a stopped scan", DumpText(LongFrameWith({0x01, 0x13, 0x05, 0x0F, 0xAA, 0xBB})), true, true,
         "Число байт в пакете 27 указанный размер 27", "", "Внимание! Неподдерживаемый тип данных DIF = 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Analysis analysis = Analyse(c.text);
        EXPECT_EQ(analysis.dump.has_value(), c.read);
        EXPECT_EQ(analysis.Accepted(), c.accepted);
        EXPECT_EQ(analysis.ByteCountLine(), QString::fromUtf8(c.countLine));
        EXPECT_EQ(analysis.ErrorText(), QString::fromUtf8(c.error));
        EXPECT_EQ(analysis.Warning(), QString::fromUtf8(c.warning));
        if (c.accepted) EXPECT_EQ(analysis.Report().warning, QString::fromUtf8(c.warning));
        else EXPECT_THROW((void)analysis.Report(), std::bad_optional_access);
    }
}

TEST(Analyse, ReportIsWrittenInTheGivenLocale) {
    EXPECT_EQ(Analyse(Sample, Comma).Report().rows[6][6], "21,49");
    EXPECT_EQ(Analyse(Sample, Dot).Report().rows[6][6], "21.49");
}

TEST(Analyse, KeepsTheDumpAndTheDecoderForJson) {
    const Analysis analysis = Analyse(Sample);
    // Must stop the test on failure, as the lines below dereference the dump and the decoder.
    ASSERT_TRUE(analysis.Accepted());
    EXPECT_EQ(analysis.dump->count, 121);
    EXPECT_EQ(analysis.dump->tokens.size(), 121u);
    EXPECT_EQ(analysis.decoder->Count(), 16);
    EXPECT_EQ(analysis.error, "");
}
