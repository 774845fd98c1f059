// The «История» tab: the meter chosen in the list followed over the log, its
// table, the plot's series with their gaps, consumption per interval, and
// the exports.

#include "HistoryTexts.h"
#include "HistoryView.h"
#include "LogWindowFixture.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineSeries>
#include <QTabWidget>

namespace {

// The eight-digit BCD record puts its lowest byte first: 125 litres go out as 25 01 00 00, which
// VIF 13 scales by 0.001 to 0.125 m³. Only two bytes are filled in, so litres must stay between 0
// and 9999. The second record is a fixed 21.49 °C, and idDigits is the lowest identification byte,
// so 0x42 makes meter 42.
Bytes WaterMeter(std::uint8_t idDigits, int litres) {
    const auto bcd = [](int n) { return static_cast<std::uint8_t>((n / 10 % 10) << 4 | n % 10); };
    return LongFrameWith({0x0C, 0x13, bcd(litres), bcd(litres / 100), 0x00, 0x00, 0x02, 0x59, 0x65, 0x08},
                         {idDigits, 0x00, 0x00, 0x00, 0xD4, 0x4E, 0x01, 0x07, 0x00, 0x00, 0x00, 0x00});
}

class HistoryViewTest : public LogWindowTest {
protected:
    HistoryView& History() { return Child<HistoryView>("historyView"); }
    QList<QLineSeries*> Series() {
        QList<QLineSeries*> all;
        // The cast is unchecked, so it holds only while the chart is filled with QLineSeries
        // alone.
        for (QAbstractSeries* series : Child<QChartView>("historyChart").chart()->series())
            all += static_cast<QLineSeries*>(series);
        return all;
    }
};

} // namespace

TEST_F(HistoryViewTest, TheChosenMetersTableAndPlotShowItsGaps) {
    // Meter 42 polled every 9 minutes; one answer refused, one poll missing; meter 17 between.
    QByteArray log;
    // Litres of meter 42 by round, with two markers: 0 for the refused answer and -1 for the
    // missing poll. The skipped round leaves out meter 17 as well, so each meter ends up with six
    // frames.
    const int litres[] = {100, 110, 125, 0, 150, -1, 190};
    for (int k = 0; k < 7; ++k) {
        const QByteArray stamp = QStringLiteral("2026-12-16 03:%1:00 RX: ").arg(k * 9, 2, 10, QLatin1Char('0')).toLatin1();
        if (litres[k] < 0) continue; // the missing poll
        Bytes frame = WaterMeter(0x42, litres[k]);
        // The byte before the stop byte is the checksum. Inverting it keeps the records intact but
        // makes the frame fail its check.
        if (litres[k] == 0) frame[frame.size() - 2] ^= 0xFF;
        log += stamp + HexText(frame).toLatin1() + "\n";
        log += stamp + HexText(WaterMeter(0x17, 500 + k)).toLatin1() + "\n";
    }
    Open(Write("two.log", log));
    List().setCurrentIndex(List().model()->index(0, 0)); // meter 42
    Child<QTabWidget>("tabs").setCurrentWidget(&History());

    const QTableView& table = Child<QTableView>("historyTable");
    // This reference is used again after another meter is chosen, so the table has to refill the
    // same model, not get a new one.
    const QAbstractItemModel& rows = *table.model();
    ASSERT_EQ(rows.rowCount(), 6);
    ASSERT_EQ(rows.columnCount(), 2 + 2 + 1); // line, time, volume, temperature, error
    EXPECT_EQ(rows.headerData(2, Qt::Horizontal).toString(), QStringLiteral("объём, м³"));
    EXPECT_EQ(rows.index(0, 1).data().toString(), QStringLiteral("2026-12-16 03:00:00"));
    EXPECT_EQ(rows.index(1, 2).data().toString(), QLocale().toString(0.11));
    EXPECT_TRUE(rows.index(3, 4).data().toString().startsWith(QStringLiteral("Ошибка CRC")));
    EXPECT_EQ(rows.index(3, 2).data().toString(), QString());
    // The last two answers came at 03:36 and 03:54, 18 minutes apart where the others are 9, so
    // the later row carries the note of the gap.
    EXPECT_EQ(rows.index(5, 4).data().toString(), report::window_text::HistoryGap);

    // Volume: runs broken by the refused frame and the missing poll; temperature too.
    QList<qsizetype> runs;
    // One quantity is drawn as several series, so the pieces of the volume are told from the
    // temperature by the colour of the first series.
    for (QLineSeries* series : Series())
        if (series->color() == Series().front()->color()) runs += series->count();
    EXPECT_EQ(runs, (QList<qsizetype>{3, 1, 1}));

    Child<QCheckBox>("historyConsumption").setChecked(true);
    const QLineSeries* consumption = Series().front();
    // Three readings in a run give two differences: 110 - 100 = 10 and 125 - 110 = 15 litres. They
    // are compared with a tolerance because subtracting doubles need not give the exact decimal.
    ASSERT_EQ(consumption->count(), 2);
    EXPECT_NEAR(consumption->at(0).y(), 0.010, 1e-12);
    EXPECT_NEAR(consumption->at(1).y(), 0.015, 1e-12);
    EXPECT_TRUE(consumption->name().endsWith(QStringLiteral("(расход)")));

    // Another meter chosen in the list is followed at once.
    List().setCurrentIndex(List().model()->index(1, 0));
    EXPECT_EQ(rows.rowCount(), 6);
    EXPECT_EQ(rows.index(0, 2).data().toString(), QLocale().toString(0.5));
}

TEST_F(HistoryViewTest, ExportsTheTableAsCsvAndThePlotAsPng) {
    QByteArray log;
    for (int k = 0; k < 5; ++k)
        log += QStringLiteral("2026-12-16 03:0%1:00 ").arg(k).toLatin1() + HexText(WaterMeter(0x42, 100 + k)).toLatin1() + "\n";
    Open(Write("one.log", log));
    Child<QTabWidget>("tabs").setCurrentWidget(&History());
    // The lambda reads answer at the time of the click, so the path has to be set before each
    // button is pressed.
    History().setPathAsker([this](const PathQuestion&) { return answer; });

    answer = folder.filePath("history.csv");
    QTest::mouseClick(&Child<QPushButton>("historyCsv"), Qt::LeftButton);
    // The indices 0 and 1 ask for both quantities of the meter, volume and temperature.
    EXPECT_EQ(QString::fromUtf8(Read(answer)), report::HistoryCsv(*History().history(), std::vector<std::size_t>{0, 1}));
    // The volume heading holds a comma of its own, so it must be quoted to stay one column.
    EXPECT_TRUE(QString::fromUtf8(Read(answer)).startsWith(QStringLiteral("line,time,id,\"объём, м³\",")));

    answer = folder.filePath("plot.png");
    QTest::mouseClick(&Child<QPushButton>("historyPng"), Qt::LeftButton);
    // QImage is null when the file is absent or cannot be read as a picture.
    EXPECT_FALSE(QImage(answer).isNull());
    EXPECT_TRUE(notices.empty());
}
