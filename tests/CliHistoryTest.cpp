// zorvik-decode --find --history: the same table the report builds for the
// window, written as CSV and JSON, for every meter or the one asked for.

#include "CliRun.h"
#include "LogHistory.h"
#include "MixedLog.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>


TEST(ZorvikDecodeHistory, WritesTheReportsTableForAMixedLog) {
    // A second meter between the first one's frames, which --id leaves out.
    const QByteArray other = HexText(LongFrameWith({0x02, 0x59, 0x10, 0x09},
                                                   {0x99, 0x00, 0x00, 0x00, 0xD4, 0x4E, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00}));
    const QByteArray log = MakeMixedLog().text + "2026-12-16 03:04:10 RX: " + other + "\n";

    const Result csv = Decode({"--find", "--history", "-f", "csv", "--id", "09264317"}, log);
    EXPECT_EQ(csv.status, 1); // the refused frame
    EXPECT_EQ(csv.out, report::HistoryCsv(HistoryOfLog(log, report::ForId(9264317))));
    EXPECT_EQ(csv.out.count(QStringLiteral("\r\n")), 1 + 4);

    const Result json = Decode({"--find", "--history", "-f", "json"}, log);
    EXPECT_EQ(json.out, QString::fromStdString(report::HistoryJson(HistoryOfLog(log, report::ForEveryMeter()))));
    EXPECT_TRUE(json.out.contains(QStringLiteral("\"id\":\"00000099\"")));

    const Result none = Decode({"--find", "--history", "-f", "csv", "--id", "12345678"}, log);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, QStringLiteral("zorvik-decode: no M-Bus frame of the meter 12345678 found\n"));

    for (const QStringList& wrong : {QStringList{"--history", "-f", "csv"}, QStringList{"--find", "--history"},
                                     QStringList{"--find", "--id", "1"}, QStringList{"--find", "--history", "-f", "json", "--id", "x"}})
        EXPECT_EQ(Decode(wrong, log).status, 2) << wrong.join(' ').toStdString();
}
