// The list of frames as a log tool: sorting by any column (numbers and times
// as such), the filter bar and its count, rejected rows, copying rows, and
// the width a log's list takes.

#include "FrameListPane.h"
#include "FrameListModel.h"
#include "LogWindowFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>

namespace {

// A meter with its own ID (two BCD digits), address and medium.
Bytes MeterAnswer(std::uint8_t idDigits, std::uint8_t address, std::uint8_t medium, std::uint8_t litres) {
    return LongFrameWith({0x04, 0x13, litres, 0x00, 0x00, 0x00},
                         {idDigits, 0x00, 0x00, 0x00, 0xD4, 0x4E, 0x01, medium, 0x00, 0x00, 0x00, 0x00}, 0x72, address);
}

class FrameListTest : public LogWindowTest {
protected:
    // Line by line: stamp and frame.
    void OpenLog(const std::vector<std::pair<QByteArray, Bytes>>& lines) {
        QByteArray log;
        for (const auto& [stamp, frame] : lines) log += stamp + " RX: " + HexText(frame).toLatin1() + "\n";
        Open(Write("meters.log", log));
    }
    QStringList Column(int column) {
        WaitForOrder();
        QStringList cells;
        for (int row = 0; row < List().model()->rowCount(); ++row) cells += ListCell(row, column);
        return cells;
    }
    // The order is worked out off the window's thread: what the list shows
    // after a click or a change of the filter, once that has arrived.
    QString Count() {
        WaitForOrder();
        return Child<QLabel>("frameListCount").text();
    }
    void WaitForOrder() {
        auto& model = *qobject_cast<FrameListModel*>(List().model());
        QElapsedTimer waited;
        waited.start();
        while (model.isOrdering() && waited.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(model.isOrdering());
    }
};

Bytes Refused(Bytes frame) {
    frame[frame.size() - 2] ^= 0xFF;
    return frame;
}

} // namespace

TEST_F(FrameListTest, SortsByAnyColumnNumbersAndTimesAsSuch) {
    OpenLog({{"16.12.2026 10:00:00", MeterAnswer(0x09, 9, 0x07, 1)},
             {"2026-12-15 23:00:00", MeterAnswer(0x10, 100, 0x04, 2)},
             {"2026-12-16 09:30:00", MeterAnswer(0x99, 20, 0x07, 3)},
             {"2026-12-16 01:00:00", Refused(MeterAnswer(0x10, 3, 0x04, 4))}});
    ASSERT_EQ(List().model()->rowCount(), 4);
    QHeaderView& header = *List().horizontalHeader();

    const struct {
        int column;
        Qt::SortOrder order;
        QStringList lines; // the first column, top down
    } cases[] = {
        {2, Qt::AscendingOrder, {"4", "1", "3", "2"}},  // addresses 3, 9, 20, 100: not "100" before "20"
        {3, Qt::AscendingOrder, {"1", "2", "4", "3"}},  // IDs 9, 10, 10, 99; a tie keeps the log's order
        {1, Qt::AscendingOrder, {"2", "4", "3", "1"}},  // the times, whichever way the day is written
        {1, Qt::DescendingOrder, {"1", "3", "4", "2"}},
        {0, Qt::DescendingOrder, {"4", "3", "2", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(c.column) + 5, header.height() / 2));
        if (header.sortIndicatorOrder() != c.order) header.setSortIndicator(c.column, c.order);
        EXPECT_EQ(Column(0), c.lines);
    }
}

TEST_F(FrameListTest, TheFilterBarNarrowsTheListAndCountsWhatItShows) {
    std::vector<std::pair<QByteArray, Bytes>> lines;
    for (std::uint8_t k = 0; k < 30; ++k)
        lines.emplace_back("2026-12-16 03:00:" + QByteArray::number(10 + k), MeterAnswer(k % 3 == 0 ? 0x42 : 0x17, 5, k % 3 == 0 ? 0x07 : 0x04, k));
    lines.emplace_back("2026-12-16 03:01:00", Refused(MeterAnswer(0x42, 5, 0x07, 0)));
    OpenLog(lines);
    EXPECT_EQ(Count(), QStringLiteral("показано 31 из 31"));

    auto& search = Child<QLineEdit>("frameListSearch");
    auto& errors = Child<QCheckBox>("frameListErrorsOnly");
    auto& meter = Child<QComboBox>("frameListMeter");
    auto& medium = Child<QComboBox>("frameListMedium");
    ASSERT_EQ(meter.count(), 3); // every meter, then the two of the log
    ASSERT_EQ(medium.count(), 3);

    QTest::keyClicks(&search, "00000042");
    EXPECT_EQ(Count(), QStringLiteral("показано 11 из 31"));
    errors.setChecked(true);
    EXPECT_EQ(Count(), QStringLiteral("показано 1 из 31"));
    WaitForOrder();
    EXPECT_TRUE(ListCell(0, 5).startsWith(QStringLiteral("Ошибка CRC")));
    search.setText(QStringLiteral("crc")); // the error's text, case aside
    EXPECT_EQ(Count(), QStringLiteral("показано 1 из 31"));
    search.clear();
    errors.setChecked(false);
    meter.setCurrentIndex(meter.findText(QStringLiteral("00000017"), Qt::MatchStartsWith));
    EXPECT_EQ(Count(), QStringLiteral("показано 20 из 31"));
    WaitForOrder();
    medium.setCurrentIndex(medium.findText(ListCell(0, 4)));
    EXPECT_EQ(Count(), QStringLiteral("показано 20 из 31"));
    const int otherMedium = medium.currentIndex() == 1 ? 2 : 1;
    meter.setCurrentIndex(0);
    medium.setCurrentIndex(otherMedium);
    EXPECT_EQ(Count(), QStringLiteral("показано 11 из 31"));

    // What is chosen in the filtered list is that row's frame.
    WaitForOrder();
    List().setCurrentIndex(List().model()->index(1, 0));
    EXPECT_EQ(mmo2().toPlainText(), HexText(MeterAnswer(0x42, 5, 0x07, 3)));
}

TEST_F(FrameListTest, ARejectedRowShowsItsHeaderAndItsErrorInTheErrorLine) {
    OpenLog({{"2026-12-16 03:00:00", MeterAnswer(0x42, 5, 0x07, 1)},
             {"2026-12-16 03:00:10", Refused(MeterAnswer(0x42, 5, 0x07, 2))},
             {"2026-12-16 03:00:20", MeterAnswer(0x42, 5, 0x07, 3)}});
    EXPECT_EQ(ListCell(1, 2), "5");
    EXPECT_EQ(ListCell(1, 3), "42");
    EXPECT_EQ(ListCell(1, 4), ListCell(0, 4));

    List().setFocus();
    List().setCurrentIndex(List().model()->index(0, 0));
    QTest::keyClick(&List(), Qt::Key_Down);
    EXPECT_TRUE(notices.empty()); // no box
    EXPECT_EQ(mmo2().toPlainText(), HexText(Refused(MeterAnswer(0x42, 5, 0x07, 2))));
    const QLabel& errorLine = Child<QLabel>("lblWarning");
    EXPECT_TRUE(errorLine.isVisible());
    EXPECT_TRUE(errorLine.text().startsWith(QStringLiteral("Ошибка CRC"))) << errorLine.text().toStdString();
    // The next key is not swallowed: it moves on, and an accepted frame clears the line.
    QTest::keyClick(&List(), Qt::Key_Down);
    EXPECT_EQ(List().currentIndex().row(), 2);
    EXPECT_FALSE(errorLine.isVisible());

    // «Анализ» keeps its box.
    mmo2().setPlainText(HexText(Refused(MeterAnswer(0x42, 5, 0x07, 2))));
    QTest::mouseClick(&btn1(), Qt::LeftButton);
    ASSERT_EQ(notices.size(), 1u);
}

TEST_F(FrameListTest, CopiesTheSelectedRowsWithCaptionsAndTakesTheWidthItNeeds) {
    form.resize(1280, 800);
    OpenLog({{"2026-12-16 03:00:00", MeterAnswer(0x42, 5, 0x07, 1)},
             {"2026-12-16 03:00:10", Refused(MeterAnswer(0x42, 5, 0x07, 2))},
             {"2026-12-16 03:00:20", MeterAnswer(0x42, 5, 0x07, 3)}});
    SelectListRows({0, 2});
    List().setFocus();
    QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 3);
    EXPECT_EQ(copied[0], QStringLiteral("Строка\tВремя\tАдрес\tID\tТип прибора\tРезультат"));
    EXPECT_TRUE(copied[2].startsWith(QStringLiteral("3\t2026-12-16 03:00:20\t5\t42\t")));

    const auto& pane = Child<FrameListPane>();
    EXPECT_GE(pane.width(), pane.widthForAllColumns() - 1);
    // The list takes the height the results leave: the records table keeps its ten rows, no more.
    const int recordRow = lv1().verticalHeader()->defaultSectionSize();
    EXPECT_GE(lv1().viewport()->height(), 10 * recordRow);
    EXPECT_LT(lv1().viewport()->height(), 11 * recordRow);
}

TEST_F(FrameListTest, ComparingTwoMetersWarnsAndMoreThanTwoRowsAskWhichTwo) {
    OpenLog({{"2026-12-16 03:00:00", MeterAnswer(0x42, 5, 0x07, 1)},
             {"2026-12-16 03:00:10", MeterAnswer(0x42, 5, 0x07, 2)},
             {"2026-12-16 03:00:20", MeterAnswer(0x17, 6, 0x07, 3)}});
    QStringList offered;
    Files().setPairAsker([&offered](const QStringList& rows) {
        offered = rows;
        return std::optional(std::array{0, 2});
    });
    SelectListRows({0, 1, 2});
    Trigger("compareFrames");
    ASSERT_EQ(offered.size(), 3);
    EXPECT_TRUE(offered[2].startsWith(QStringLiteral("3  2026-12-16 03:00:20  6  17")));

    auto& view = Child<QWidget>("compareView");
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Сравнение: A — строка 1, B — строка 3"));
    EXPECT_EQ(Child<QLabel>("compareSideA").text(), QStringLiteral("A — строка 1: 00000042 SVT, Вода, 2026-12-16 03:00:00"));
    EXPECT_EQ(Child<QLabel>("compareSideB").text(), QStringLiteral("B — строка 3: 00000017 SVT, Вода, 2026-12-16 03:00:20"));
    EXPECT_TRUE(Child<QLabel>("compareWarning").text().startsWith(QStringLiteral("Внимание! Кадры разных приборов")));
    const QAbstractItemModel& header = *Child<QTableView>("compareHeaderTable").model();
    EXPECT_EQ(header.index(0, 11).data().toString(), QStringLiteral("изменено"));

    auto& records = Child<QTableView>("compareTable");
    QApplication::setActiveWindow(&view);
    records.setFocus();
    QTest::keyClick(&records, Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 1 + header.rowCount() + Child<QTableView>("compareTable").model()->rowCount());
    EXPECT_TRUE(copied[1].contains(QStringLiteral("\tID\t\t00000042\t\t00000017\t")));

    // Cancelled: nothing is compared.
    view.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Files().setPairAsker([](const QStringList&) { return std::optional<std::array<int, 2>>(); });
    SelectListRows({0, 1, 2});
    Trigger("compareFrames");
    EXPECT_EQ(form.findChild<QWidget*>("compareView"), nullptr);
}

// Sorting and filtering a big list leave the window's thread free: the request
// returns before the new order exists, the view goes on showing the old one,
// a request overtaken by a newer one never shows, and the order that arrives
// is the right one.
TEST(FrameListOrder, IsWorkedOutOffTheWindowsThreadAndOnlyTheLatestShows) {
    constexpr int Rows = 6000;
    auto frames = std::make_shared<report::FrameList>();
    for (int k = 0; k < Rows; ++k) {
        const int second = (k * 7919) % Rows; // times not in the log's order
        const QString stamp = QStringLiteral("2026-12-16 %1:%2:%3").arg(second / 3600, 2, 10, QLatin1Char('0'))
                                  .arg(second / 60 % 60, 2, 10, QLatin1Char('0')).arg(second % 60, 2, 10, QLatin1Char('0'));
        const Bytes frame = MeterAnswer(static_cast<std::uint8_t>(k % 20), static_cast<std::uint8_t>(k % 7), 0x07, 1);
        const Bytes bytes = k % 30 == 0 ? Refused(frame) : frame;
        frames->Add({k + 1, 100LL * k, stamp, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))});
    }
    FrameListModel model;
    model.setFrames(frames);
    QSignalSpy ordered(&model, &FrameListModel::ordered);

    model.sort(3, Qt::DescendingOrder);
    model.sort(1, Qt::AscendingOrder); // overtakes the first
    EXPECT_TRUE(model.isOrdering());
    EXPECT_EQ(model.rowCount(), Rows);
    for (int row : {0, 1, Rows - 1}) EXPECT_EQ(model.entryAt(row).Row(), row); // still the log's order

    ASSERT_TRUE(ordered.wait(60'000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ordered.count(), 1); // the first request's order never showed
    EXPECT_FALSE(model.isOrdering());
    ASSERT_EQ(model.rowCount(), Rows);
    for (int row = 1; row < Rows; ++row) ASSERT_LE(*model.entryAt(row - 1).Moment(), *model.entryAt(row).Moment()) << row;

    report::FrameListFilter errors;
    errors.errorsOnly = true;
    model.setFilter(errors);
    EXPECT_EQ(model.rowCount(), Rows); // the last order until the new one comes
    ASSERT_TRUE(ordered.wait(60'000));
    ASSERT_EQ(model.rowCount(), Rows / 30);
    for (int row = 0; row < model.rowCount(); ++row) EXPECT_FALSE(model.entryAt(row).Accepted());
    for (int row = 1; row < model.rowCount(); ++row) EXPECT_LE(*model.entryAt(row - 1).Moment(), *model.entryAt(row).Moment());
}
