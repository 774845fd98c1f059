/*
 * Checks the comparison of two decoded M-Bus frames through the text it produces for display.
 * Short record bytes, and in one test a second header, are decoded into two helpers; the
 * comparison functions turn these into rows of cells, which the tests read by column number. In
 * record rows cells 6 and 7 hold the raw and scaled value of A, 8 and 9 those of B, 10 the
 * difference and 11 the verdict, so moving a column means changing the indices here.
 */
#include "Decoded.h"
#include "FrameBuilder.h"
#include "FrameComparison.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// DIF/VIF, the verdict, and the scaled values and difference.
struct Expected {
    // Cells 0 and 2 joined, so 01 and 13 read 0113; the extension bytes in cells 1 and 3 are not
    // compared.
    const char* difVif;
    const char* verdict;
    const char* scaledA;
    const char* scaledB;
    // B minus A, as 0.006 - 0.005 = 0.001. It is empty where one frame lacks the record, while
    // equal values give 0.
    const char* difference;
};

} // namespace

TEST(CompareFrames, MatchesRecordsByTheirCodingAndShowsWhatChanged) {
    const mbus::TMbusHelper a = Decoded({0x01, 0x13, 0x05,                   // volume 5 l
                                         0x02, 0x59, 0x65, 0x08,             // flow temperature
                                         0x04, 0x22, 0x15, 0x00, 0x00, 0x00, // on time
                                         0x01, 0x13, 0x07});                 // a second volume
    const mbus::TMbusHelper b = Decoded({0x01, 0x13, 0x06,       //
                                         0x02, 0x59, 0x65, 0x08, //
                                         0x02, 0x5D, 0x6D, 0x08, // return temperature, new
                                         0x01, 0x13, 0x07});
    // Repeated codings pair in order of appearance: the second 0113 of A meets the second of B, 7
    // against 7. Between two matches, the record only B has comes before the one only A has.
    const Expected expected[] = {
        {"0113", "изменено", "0.005", "0.006", "0.001"},  {"0259", "без изменений", "21.49", "21.49", "0"},
        {"025D", "нет в A", "", "21.57", ""},             {"0422", "нет в B", "21", "", ""},
        {"0113", "без изменений", "0.007", "0.007", "0"},
    };
    const QList<ComparisonRow> rows = CompareFrames(a, b, QLocale::c());
    ASSERT_EQ(rows.size(), std::size(expected));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        const auto& cells = rows[r].cells;
        EXPECT_EQ(cells[0] + cells[2], expected[r].difVif);
        EXPECT_EQ(cells[11], expected[r].verdict);
        EXPECT_EQ(cells[7], expected[r].scaledA);
        EXPECT_EQ(cells[9], expected[r].scaledB);
        EXPECT_EQ(cells[10], expected[r].difference);
    }
    EXPECT_EQ(rows[0].change, Change::Changed);
    EXPECT_EQ(rows[0].cells[6], "05");
    EXPECT_EQ(rows[0].cells[8], "06");
    // A changed value marks both sides, the difference and the verdict; the cells that identify
    // the record stay unmarked.
    const std::array<bool, ComparisonColumnCount> changedCells = {false, false, false, false, false, false,
                                                                  true,  true,  true,  true,  true,  true};
    EXPECT_EQ(rows[0].marked, changedCells);
    EXPECT_EQ(rows[1].marked, (std::array<bool, ComparisonColumnCount>{}));
    EXPECT_EQ(rows[2].change, Change::OnlyInB);
    EXPECT_TRUE(rows[2].marked[8] && rows[2].marked[9] && !rows[2].marked[6]);
    EXPECT_EQ(rows[3].change, Change::OnlyInA);
    EXPECT_EQ(rows[2].cells[4], "Темп-ра обр.");
}

// A difference has the digits its values have, in either decimal point.
TEST(CompareFrames, DifferencesInThePrecisionOfTheValues) {
    // Volumes in litres (04 13): 1.234 and 1.491 m³; 12.088 and 12.345 m³.
    const mbus::TMbusHelper a = Decoded({0x04, 0x13, 0xD2, 0x04, 0x00, 0x00, 0x44, 0x13, 0x38, 0x2F, 0x00, 0x00});
    // The raw values are 1234 and 1491, then 12088 and 12345, so both differences are 257 litres.
    // Subtracting 12.088 from 12.345 as doubles need not give exactly 0.257, so the text has to be
    // held to the three decimals of the values.
    const mbus::TMbusHelper b = Decoded({0x04, 0x13, 0xD3, 0x05, 0x00, 0x00, 0x44, 0x13, 0x39, 0x30, 0x00, 0x00});
    const struct {
        QLocale locale;
        QStringList differences;
    } cases[] = {{QLocale::c(), {"0.257", "0.257"}}, {QLocale(QLocale::Russian), {"0,257", "0,257"}}};
    for (const auto& c : cases) {
        QStringList differences;
        for (const ComparisonRow& row : CompareFrames(a, b, c.locale)) differences += row.cells[10];
        EXPECT_EQ(differences, c.differences);
    }
}

TEST(CompareFrames, HeadersAndMetersOfTheTwoFrames) {
    // Multi-byte fields stand low byte first: the ID reads 00000042, and D4 4E is 0x4ED4, whose
    // five-bit groups 19, 22 and 20 are the letters SVT. Maker and medium equal those of the
    // default header, so just three rows change.
    const Bytes other = {0x42, 0x00, 0x00, 0x00, 0xD4, 0x4E, 0x01, 0x04, 0x07, 0x10, 0x00, 0x00};
    const mbus::TMbusHelper a = Decoded({0x01, 0x13, 0x05});
    const mbus::TMbusHelper b = Decoded({0x01, 0x13, 0x05}, other);
    QStringList changed;
    for (const ComparisonRow& row : CompareHeaders(a, b))
        if (row.change == Change::Changed)
            changed += QStringLiteral("%1 %2>%3").arg(row.cells[4], row.cells[6], row.cells[8]);
    EXPECT_EQ(changed, QStringList({"ID 09264317>00000042", "Номер доступа 04>07", "Статус 00>10"}));
    EXPECT_EQ(DifferentMetersWarning(a, b),
              "Внимание! Кадры разных приборов: A — 09264317 SVT, Тепло (расх. в обратке), B — 00000042 SVT, Тепло (расх. в обратке)");
    // Other readings from the same meter give no warning.
    EXPECT_EQ(DifferentMetersWarning(a, Decoded({0x01, 0x13, 0x06})), "");
    EXPECT_EQ(SideCaption("строка 4", a, "03:04:05"), "строка 4: 09264317 SVT, Тепло (расх. в обратке), 03:04:05");
    EXPECT_TRUE(ComparisonTsv(CompareHeaders(a, b)).startsWith("DIF\tDIFE\tVIF\tVIFE\tОписание\t"));
}
