// A meter followed through a log: which frames make its rows, which records
// its columns, where each row stands in time, where the plot breaks, and the
// table written out.

#include "FrameBuilder.h"
#include "FrameFinder.h"
#include "LogHistory.h"
#include "MixedLog.h"
#include "QtPrinting.h"
#include "StampMoment.h"

#include <QList>
#include <gtest/gtest.h>

#include <string>

using report::HistoryTimeSource;
using report::MeterHistory;

namespace {

constexpr double Day = 86400;
// 2026-12-16 00:00 UTC, in seconds since 1970.
constexpr double December16 = 20803 * Day;

// Writes a frame as the hex text a log line holds, so that the frame finder can read it back.
QByteArray Hex(const Bytes& frame) { return report::FrameHex(QByteArrayView(frame.data(), static_cast<qsizetype>(frame.size()))).toLatin1(); }

// The twelve bytes of the fixed header: ID, manufacturer (D4 4E, SVT), version, medium, access
// number, status and signature. The ID is BCD, so low = 0x11 is meter 11, not 17.
Bytes HeaderWithId(std::uint8_t low, std::uint8_t medium = 0x07) {
    return {low, 0x00, 0x00, 0x00, 0xD4, 0x4E, 0x01, medium, 0x00, 0x00, 0x00, 0x00};
}

// Volume now (0C 13, BCD, litres) and at storage 1 (4C 13), with the meter's time (04 6D) 2026-12-16 hh:04.
Bytes WaterAnswer(int litres, std::uint8_t hour, const Bytes& header = HeaderWithId(0x11)) {
    // Packs the two lowest decimal digits of n into a byte. For 125 litres the calls get 125, 1
    // and 0, which gives 25 01 00, low pair first; the % 10 drops the higher digits, which the
    // next byte carries.
    const auto bcd = [](int n) { return static_cast<std::uint8_t>((n / 10 % 10) << 4 | n % 10); };
    return LongFrameWith({0x0C, 0x13, bcd(litres), bcd(litres / 100), bcd(litres / 10000), 0x00,
                          0x4C, 0x13, 0x00, 0x00, 0x00, 0x00,
                          0x04, 0x6D, 0x04, hour, 0x50, 0x3C},
                         header);
}

} // namespace

// The log holds four frames of one meter, the third with a bad checksum. It still gets a row, with
// its line, meter and time but no value, so the table shows that a reading was lost.
TEST(MeterHistory, FollowsTheMeterOfAMixedLogWithItsStampsAndTheRefusedFrame) {
    const MixedLog log = MakeMixedLog();
    const MeterHistory history = HistoryOfLog(log.text);
    ASSERT_EQ(history.rows.size(), log.frames.size());
    ASSERT_EQ(history.columns.size(), 1u);
    EXPECT_EQ(history.columns[0].caption, QStringLiteral("температура подачи"));
    EXPECT_EQ(history.columns[0].unit, QStringLiteral("°C"));
    EXPECT_FALSE(history.columns[0].counter);
    EXPECT_EQ(history.timeSource, HistoryTimeSource::LogStamp);

    // Seconds since midnight. The last is 03:04:09, not :08, which makes the longer step the gap
    // is found by.
    const double expectedTimes[] = {3 * 3600 + 4 * 60 + 5, 3 * 3600 + 4 * 60 + 6, 3 * 3600 + 4 * 60 + 7, 3 * 3600 + 4 * 60 + 9};
    for (std::size_t k = 0; k < log.frames.size(); ++k) {
        SCOPED_TRACE(k);
        const report::HistoryRow& row = history.rows[k];
        EXPECT_EQ(row.line, log.frames[k].line);
        EXPECT_EQ(row.error.isEmpty(), log.frames[k].accepted);
        EXPECT_EQ(report::IdText(row.meter.id), QStringLiteral("09264317"));
        // Checked for the refused frame too: its time comes from the stamp on its line, which a
        // bad checksum does not touch.
        EXPECT_EQ(row.time, December16 + expectedTimes[k]);
        // Answer(t) sends 08tt hundredths of a degree.
        if (log.frames[k].accepted)
            EXPECT_EQ(std::get<double>(row.Value(0)), (0x0800 + static_cast<int>(k) + 1) / 100.0);
        else EXPECT_EQ(row.Value(0).index(), 0u);
    }
    EXPECT_TRUE(history.rows[2].error.startsWith(QStringLiteral("Ошибка CRC")));
    // The refused frame and the poll missing at 03:04:08 break the line.
    EXPECT_TRUE(history.GapBefore(3));
    // False asks for the values as they are, true for consumption. The refused frame has no point,
    // so the first run holds two frames and the last frame stands in a run alone.
    const std::vector<report::HistoryRun> runs = report::HistoryRuns(history, 0, false);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].size(), 2u);
    // The fourth answer sends 0x0804 = 2052 hundredths, so 20.52.
    EXPECT_EQ(runs[1], report::HistoryRun({QPointF(December16 + expectedTimes[3], 20.52)}));
}

// Seven frames go in: one from another ID, one with the same ID but another medium, one refused
// and one without a header among three good ones. Which of them make rows depends on how closely
// the filter names the meter.
TEST(MeterHistory, RecordsAreToldApartAndMetersChosenByIdMakeAndMedium) {
    const Bytes other = WaterAnswer(500, 3, HeaderWithId(0x22));
    const Bytes sameIdOtherMedium = WaterAnswer(600, 3, HeaderWithId(0x11, 0x06));
    Bytes refused = WaterAnswer(150, 5);
    // The byte before the closing 16 is the checksum. Spoiling it gets the frame refused but
    // leaves its header readable.
    refused[refused.size() - 2] ^= 0xFF;
    Bytes noHeader = WaterAnswer(150, 5);
    noHeader[6] = 0x78; // no CI 72: the header is not read
    const QByteArray log = Hex(WaterAnswer(100, 3)) + "\n" + Hex(other) + "\n" + Hex(sameIdOtherMedium) + "\n" +
                           Hex(WaterAnswer(125, 4)) + "\n" + Hex(refused) + "\n" + Hex(noHeader) + "\n" +
                           Hex(WaterAnswer(190, 6)) + "\n";
    const report::MeterKey water{11, QStringLiteral("SVT"), 0x07};
    const MeterHistory history = HistoryOfLog(log, report::ForMeter(water));

    ASSERT_EQ(history.rows.size(), 4u);
    EXPECT_EQ((QList<qint64>{history.rows[0].line, history.rows[1].line, history.rows[2].line, history.rows[3].line}),
              (QList<qint64>{1, 4, 5, 7}));
    EXPECT_EQ(history.rows[2].meter, water); // refused, but its header names the meter
    QStringList captions;
    for (const report::HistoryColumn& column : history.columns) captions += column.caption + "|" + column.unit;
    // The same quantity at storage 0 and storage 1 makes two columns, so a stored volume never
    // mixes with the current one.
    EXPECT_EQ(captions, QStringList({"объём|м³", "объём (хранение 1)|м³", "момент времени|"})) << captions.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(history.columns[0].counter);
    // No stamps in the log: the meter's clock, from which a row refused is missing.
    EXPECT_EQ(history.timeSource, HistoryTimeSource::MeterClock);
    EXPECT_EQ(history.rows[0].time, December16 + 3 * 3600 + 4 * 60);
    EXPECT_EQ(history.TimeText(history.rows[3]), QStringLiteral("2026-12-16T06:04:00"));
    // The refused frame's records are not read, so there is no meter time to place it by.
    EXPECT_EQ(history.rows[2].time, std::nullopt);

    // As consumption, each run starts at its second frame; hourly polls, so 06:04 follows a gap.
    const std::vector<report::HistoryRun> consumption = report::HistoryRuns(history, 0, true);
    // The last frame is alone after the gap and has nothing to be subtracted from, so it gives no
    // run.
    ASSERT_EQ(consumption.size(), 1u);
    ASSERT_EQ(consumption[0].size(), 1u);
    // 125 − 100 = 25 litres, or 0.025 m³, placed at the second frame.
    EXPECT_DOUBLE_EQ(consumption[0][0].y(), 0.025);
    EXPECT_EQ(report::HistoryRuns(history, 0, false).size(), 2u);

    EXPECT_EQ(HistoryOfLog(log, report::ForId(11)).rows.size(), 5u);
    EXPECT_EQ(HistoryOfLog(log).rows.size(), 6u);
}

TEST(MeterHistory, TimesComeFromStampsOfEveryFormOrElseFromLines) {
    const Bytes answer = mixed_log::Answer(1);
    const QByteArray hex = Hex(answer);
    const struct {
        const char* name;
        QByteArray log;
        HistoryTimeSource source;
        // Seconds since 1970 when a date is known, seconds from the first day's midnight when the
        // stamps are times alone, or line numbers. A time of day earlier than the one before
        // starts a new day, so 00:00:10 after 23:59:50 is 86400 + 10. One frame without a stamp
        // moves the whole history to line numbers, so that a single axis never mixes two scales.
        std::vector<double> times;
    } cases[] = {
        {"a time alone goes on past midnight", "23:59:50 " + hex + "\n00:00:10 " + hex + "\n", HistoryTimeSource::LogStamp,
         {86390, Day + 10}},
        {"a day and then its times", "16/12/26 23:59:59,5 " + hex + "\n[00:00:01] " + hex + "\n",
         HistoryTimeSource::LogStamp, {December16 + 86399.5, December16 + Day + 1}},
        {"a frame without a stamp: lines", "2026-12-16T01:00 " + hex + "\nRX " + hex + "\n", HistoryTimeSource::LineNumber,
         {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MeterHistory history = HistoryOfLog(c.log);
        EXPECT_EQ(history.timeSource, c.source);
        std::vector<double> times;
        // A row without a time becomes −1, which no case expects.
        for (const report::HistoryRow& row : history.rows) times.push_back(row.time.value_or(-1));
        EXPECT_EQ(times, c.times);
    }
    // Well formed, but no such month, day, hour or minute exists.
    for (const char* noStamp : {"2026-13-01 03:04", "31.02.2026 03:04", "24:00", "12:60:00"})
        EXPECT_EQ(report::ReadStampMoment(QString::fromLatin1(noStamp)), std::nullopt) << noStamp;
}

// Each form of stamp to its day and seconds; near misses name no moment.
TEST(StampMoment, EveryFormReadsToItsDayAndSeconds) {
    const struct {
        const char* stamp;
        // Empty when the stamp is a time alone; the day is then left for the caller to work out.
        std::optional<double> dayStart;
        double secondsOfDay;
    } cases[] = {
        {"2026-12-16 03:04:05.678", December16, 3 * 3600 + 4 * 60 + 5.678},
        {"2026-12-16T03:04", December16, 3 * 3600 + 4 * 60},
        {"2026-1-2 3:04:05", December16 - (348 * Day), 3 * 3600 + 4 * 60 + 5},
        {"16.12.2026 23:59:59,25", December16, 86399.25},
        {"16/12/26 00:00", December16, 0},
        {"16.12/26 00:00", December16, 0},
        {"3:04:05", std::nullopt, 3 * 3600 + 4 * 60 + 5},
        {"03:04:05.123456789012345678", std::nullopt, 3 * 3600 + 4 * 60 + 5.123456789012345678},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        const std::optional<report::StampMoment> moment = report::ReadStampMoment(QString::fromLatin1(c.stamp));
        ASSERT_TRUE(moment.has_value());
        // Whole days are exact in a double, so they compare exactly; the seconds carry fractions
        // and are compared with a tolerance.
        EXPECT_EQ(moment->dayStart, c.dayStart);
        EXPECT_DOUBLE_EQ(moment->secondsOfDay, c.secondsOfDay);
    }
    // Each breaks one rule of form: a point with no digits after it, two spaces, a year of five
    // digits or of one, an hour of three, seconds of one, a character before or after, a date with
    // no time. The whole text has to match, not a part of it.
    for (const char* noStamp : {"2026-12-16 03:04:05.", "2026-12-16 03:045", "2026-12-16  03:04", "12026-12-16 03:04",
                                "16.12.2 03:04", "123:04", "03:04 ", "03:04:5", "x03:04", "16.12.2026", ""})
        EXPECT_EQ(report::ReadStampMoment(QString::fromLatin1(noStamp)), std::nullopt) << noStamp;
}

TEST(MeterHistory, TableWrittenAsCsvAndJson) {
    const MeterHistory history = HistoryOfLog(MakeMixedLog().text);
    const QStringList csv = report::HistoryCsv(history).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header and four rows; the empty piece after the last line end is skipped.
    ASSERT_EQ(csv.size(), 5);
    // The caption is quoted because it holds a comma itself.
    EXPECT_EQ(csv[0], QStringLiteral("line,time,id,\"температура подачи, °C\",error"));
    EXPECT_EQ(csv[1], QStringLiteral("1,2026-12-16 03:04:05,09264317,20.49,"));
    // The two commas after the ID enclose an empty value, so the error stays in its own column.
    EXPECT_TRUE(csv[3].startsWith(QStringLiteral("5,2026-12-16 03:04:07,09264317,,Ошибка CRC:"))) << csv[3].toStdString();
    const std::string json = report::HistoryJson(history);
    // The comparison stops after the first row. A row that was read has null for its error, and
    // values stand in the order of the columns.
    EXPECT_TRUE(json.starts_with(R"({"time_source":"log","columns":[{"code":"02 59","caption":"температура подачи","unit":"°C"}],"rows":[{"line":1,"time":"2026-12-16 03:04:05","id":"09264317","values":[20.49],"error":null},)"))
        << json;
}
