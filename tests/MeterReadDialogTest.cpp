// «Опрос прибора…»: the window reads a simulated meter on the loopback
// interface through the dialog, and shows what it read as «Анализ» would.

#include "MeterReadDialog.h"
#include "QtPrinting.h"
#include "SimFrames.h"
#include "SimHosts.h"
#include "SimulatedBus.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// The address the simulated meter answers to; the checks below expect it to be 5.
constexpr std::uint8_t Primary = sim::MeterAddress;
constexpr int Patience = 20'000; // ms; a read that works takes a fraction of this

// Opens the window, a simulated meter and a loopback host for it. A read runs while the event loop
// turns, so a test starts one and then waits with QTRY for what it should lead to.
class MeterReadTest : public WindowTest {
protected:
    void SetUp() override {
        // The dialog's settings go to a folder of the test's own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        // Has to come after setPath, which does not reach QSettings objects that already exist.
        WindowTest::SetUp();
    }

    // The click returns with the dialog still open, so a test can go on to work its controls. A
    // missing dialog throws, which fails the test before a null pointer is used.
    MeterReadDialog& OpenDialog() {
        QTest::mouseClick(&Child<QPushButton>("btn2"), Qt::LeftButton);
        auto* dialog = form.findChild<MeterReadDialog*>();
        if (!dialog) throw std::runtime_error("no dialog");
        return *dialog;
    }

    // Finds a control by its type and object name at any depth in the dialog; the names are
    // therefore part of what these tests rely on.
    template <class Widget> static Widget& In(MeterReadDialog& dialog, const char* name) {
        auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
        if (!widget) throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }

    // Fills in the gateway and a primary address, then presses the read button and returns at once
    // with the read still under way. It also switches the dialog to the primary choice, whatever
    // was chosen before.
    static void AskGateway(MeterReadDialog& dialog, const QString& hostPort, int address) {
        In<QRadioButton>(dialog, "tcpChoice").setChecked(true);
        In<QLineEdit>(dialog, "hostPort").setText(hostPort);
        In<QRadioButton>(dialog, "primaryChoice").setChecked(true);
        In<QSpinBox>(dialog, "primaryAddress").setValue(address);
        QTest::mouseClick(&In<QPushButton>(dialog, "readButton"), Qt::LeftButton);
    }

    QTemporaryDir settingsFolder;
    // The order of these three matters: members are built as declared, and the meter is made from
    // the telegram and the host from the meter. They are destroyed in reverse, so the host goes
    // first.
    const QByteArray telegram = sim::ThreeTelegrams()[2];
    sim::SimulatedMeter meter{Primary, {telegram}};
    sim::SimTcpMeter host{meter};
};

TEST_F(MeterReadTest, TheCommandStandsUnderAnalyse) {
    QPushButton& btn2 = Child<QPushButton>("btn2");
    EXPECT_EQ(btn2.text(), "Опрос прибора…");
    // Positions are taken in the form's coordinates, since widgets with different parents cannot
    // be compared by their own.
    const auto place = [this](const QWidget& widget) { return QRect(widget.mapTo(&form, QPoint(0, 0)), widget.size()); };
    EXPECT_EQ(place(btn2).left(), place(btn1()).left());
    EXPECT_GT(place(btn2).top(), place(btn1()).bottom());
    EXPECT_LT(place(btn2).bottom(), place(lv1()).top());
    EXPECT_LT(place(btn2).right(), place(mmo1()).left());
    EXPECT_LT(btn2.fontMetrics().horizontalAdvance(btn2.text()), btn2.width()) << "the caption fits";
}

TEST_F(MeterReadTest, AFrameReadGoesIntoTheDumpAndIsAnalysedAtOnce) {
    MeterReadDialog& dialog = OpenDialog();
    AskGateway(dialog, host.HostPort(), Primary);
    // Checked before the event loop turns again, so the button must go dark in the click itself.
    EXPECT_FALSE(In<QPushButton>(dialog, "readButton").isEnabled()) << "one read at a time";
    // A read that succeeds closes the dialog, so its hiding marks the end; until then the macro
    // keeps the event loop turning.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), Patience);
    // The dump is the telegram in upper-case hex pairs with spaces, the same text a user would
    // paste before pressing «Анализ».
    EXPECT_EQ(mmo2().toPlainText(), QString::fromLatin1(telegram.toHex(' ').toUpper()));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(Cell(0, 7), "Объем");
    EXPECT_TRUE(mmo1().toPlainText().startsWith("PrimaryID: 5"));
    EXPECT_TRUE(notices.empty());
}

TEST_F(MeterReadTest, AFailureGoesToTheErrorBoxInRussian) {
    // A port nobody listens on, so the connection is refused at once and the test does not sit out
    // a timeout.
    const quint16 closedPort = sim::ClosedLoopbackPort();
    const QString before = mmo2().toPlainText();
    MeterReadDialog& dialog = OpenDialog();
    AskGateway(dialog, QStringLiteral("127.0.0.1:%1").arg(closedPort), Primary);
    // Waits for the notice, not for the dialog to hide, because a failure leaves it open.
    QTRY_VERIFY_WITH_TIMEOUT(!notices.empty(), Patience);
    EXPECT_EQ(notices[0].notice,
              (Notice{Notice::Kind::Error, QStringLiteral("127.0.0.1:%1: соединение отклонено.").arg(closedPort)}));
    EXPECT_TRUE(dialog.isVisible()) << "open for another try";
    EXPECT_TRUE(In<QPushButton>(dialog, "readButton").isEnabled());
    // A failed read must not disturb the dump that was there.
    EXPECT_EQ(mmo2().toPlainText(), before);
}

TEST_F(MeterReadTest, TheWindowStaysLiveWhileAReadWaitsAndCancelEndsIt) {
    // The meter takes requests and sends no answer, which keeps the read waiting long enough to be
    // cancelled.
    meter.Misbehave(sim::Fault::Silence);
    MeterReadDialog& dialog = OpenDialog();
    AskGateway(dialog, host.HostPort(), Primary);
    // The window's own thread is free: its events run while the meter is silent.
    QTRY_VERIFY_WITH_TIMEOUT(!meter.Requests().isEmpty(), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(In<QLabel>(dialog, "progress").text(), QString("SND_NKE на адрес 5"), Patience);
    EXPECT_TRUE(In<QProgressBar>(dialog, "busy").isVisible());
    QTest::mouseClick(&In<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
    // The cancel takes effect some time after the click; the button comes back when the read has
    // ended, and the text is settled by then.
    QTRY_VERIFY_WITH_TIMEOUT(In<QPushButton>(dialog, "readButton").isEnabled(), Patience);
    EXPECT_EQ(In<QLabel>(dialog, "progress").text(), "Опрос отменён");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(notices.empty()) << "a cancel is no error";
}

TEST_F(MeterReadTest, TheDialogRemembersItsLastSettings) {
    MeterReadDialog& dialog = OpenDialog();
    In<QRadioButton>(dialog, "secondaryChoice").setChecked(true);
    In<QLineEdit>(dialog, "secondaryId").setText("0926FFFF");
    AskGateway(dialog, host.HostPort(), Primary);
    // Changed after the press and so not to be remembered: the settings are saved when a read
    // starts, with the choice AskGateway made.
    In<QRadioButton>(dialog, "secondaryChoice").setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(In<QPushButton>(dialog, "readButton").isEnabled(), Patience);

    // A second dialog that has nothing in common with the first but the stored settings. Its
    // notices are dropped.
    MeterReadDialog next([](const Notice&) {});
    EXPECT_TRUE(In<QRadioButton>(next, "tcpChoice").isChecked());
    EXPECT_EQ(In<QLineEdit>(next, "hostPort").text(), host.HostPort());
    EXPECT_TRUE(In<QRadioButton>(next, "primaryChoice").isChecked()) << "as it was when «Опросить» was pressed";
    EXPECT_EQ(In<QSpinBox>(next, "primaryAddress").value(), Primary);
    EXPECT_EQ(In<QLineEdit>(next, "secondaryId").text(), "0926FFFF");
}

// A bus of meters: the dialog finds them, by a scan or a search, and reads
// one of them from its list.
class BusDialogTest : public MeterReadTest {
protected:
    // Two meters, each with a primary address and an ID, so one can be found by a scan and by a
    // search alike.
    BusDialogTest() {
        bus.Add(5, "60001111");
        bus.Add(9, "60002222");
    }

    // Opens the dialog on the bus instead of the single meter. A short answer timeout and no
    // retries keep the many addresses where nobody answers from slowing the test.
    MeterReadDialog& OpenOnBus() {
        MeterReadDialog& dialog = OpenDialog();
        In<QRadioButton>(dialog, "tcpChoice").setChecked(true);
        In<QLineEdit>(dialog, "hostPort").setText(busHost.HostPort());
        In<QSpinBox>(dialog, "answerTimeout").setValue(200);
        In<QSpinBox>(dialog, "retries").setValue(0);
        return dialog;
    }

    // The texts of the list from top to bottom, so a comparison also checks the order.
    static QStringList Listed(MeterReadDialog& dialog) {
        QStringList texts;
        auto& list = In<QListWidget>(dialog, "foundMeters");
        for (int row = 0; row < list.count(); ++row)
            texts.append(list.item(row)->text());
        return texts;
    }

    sim::SimulatedBus bus;
    // Declared after the bus it is made from, so it is also destroyed before it.
    sim::SimTcpMeter busHost{bus};
    QTemporaryDir folder;
};

TEST_F(BusDialogTest, ASearchListsTheMetersAndOneIsReadFromTheListIntoTheLog) {
    MeterReadDialog& dialog = OpenOnBus();
    // Among the IDs that the secondary address typed leaves open.
    In<QRadioButton>(dialog, "secondaryChoice").setChecked(true);
    // F stands for any digit, so the search covers 60000000 to 60009999, where both meters lie.
    In<QLineEdit>(dialog, "secondaryId").setText("6000FFFF");
    QTest::mouseClick(&In<QPushButton>(dialog, "searchButton"), Qt::LeftButton);
    EXPECT_FALSE(In<QPushButton>(dialog, "readButton").isEnabled()) << "one line, one thing at a time";
    // The count appears when the search has ended, so the list is complete from here on.
    QTRY_COMPARE_WITH_TIMEOUT(In<QLabel>(dialog, "progress").text(), QString("Найдено приборов: 2"), Patience);
    EXPECT_EQ(Listed(dialog), (QStringList{"60001111 — SVT, версия 1, среда 4, первичный адрес 5",
                                           "60002222 — SVT, версия 1, среда 4, первичный адрес 9"}));

    auto& list = In<QListWidget>(dialog, "foundMeters");
    const QRect second = list.visualItemRect(list.item(1));
    // The item's rectangle is in the coordinates of the viewport, so the click goes there and not
    // to the list widget.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    // Choosing a found meter fills in its full ID as a secondary address, in place of the pattern
    // searched for; the read below then reaches that one meter.
    EXPECT_TRUE(In<QRadioButton>(dialog, "secondaryChoice").isChecked());
    EXPECT_EQ(In<QLineEdit>(dialog, "secondaryId").text(), "60002222");

    const QString log = folder.filePath("read.log");
    In<QLineEdit>(dialog, "logFile").setText(log);
    In<QCheckBox>(dialog, "allTelegrams").setChecked(true);
    QTest::mouseClick(&In<QPushButton>(dialog, "readButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), Patience);
    // Address 09, then after CI 72 the ID with its low byte first: 22 22 00 60 is 60002222.
    EXPECT_TRUE(mmo2().toPlainText().startsWith("68 12 12 68 08 09 72 22 22 00 60"))
        << mmo2().toPlainText().toStdString();
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // A line of the log is the time, a tab and the telegram in hex. One telegram was read, so the
    // whole file is one line of two fields.
    const QByteArrayList fields = written.readAll().trimmed().split('\t');
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(QString::fromLatin1(fields[1]), mmo2().toPlainText());
    EXPECT_TRUE(notices.empty());

    // The frames read stand in the list of frames as a log's would: time, address, ID.
    EXPECT_TRUE(Child<QWidget>("frameList").isVisible());
    const QAbstractItemModel& frames = *Child<QTableView>("frameListView").model();
    ASSERT_EQ(frames.rowCount(), 1);
    EXPECT_TRUE(frames.index(0, 1).data().toString().startsWith(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_EQ(frames.index(0, 2).data().toString(), "9");
    EXPECT_EQ(frames.index(0, 3).data().toString(), "60002222");
}

TEST_F(BusDialogTest, AScanListsTheAddressesAsTheyAnswerAndCancelKeepsThem) {
    MeterReadDialog& dialog = OpenOnBus();
    // Both ends lie outside the meters' addresses, 5 and 9, so silent addresses come before,
    // between and after them.
    In<QSpinBox>(dialog, "scanFrom").setValue(3);
    In<QSpinBox>(dialog, "scanTo").setValue(10);
    QTest::mouseClick(&In<QPushButton>(dialog, "scanButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(In<QLabel>(dialog, "progress").text(), QString("Найдено приборов: 2"), Patience);
    // A scan lists bare addresses; the ID and maker seen after a search are not shown.
    EXPECT_EQ(Listed(dialog), (QStringList{"5", "9"}));

    // A whole line takes minutes; the first meter shows while the rest is asked.
    In<QSpinBox>(dialog, "scanFrom").setValue(5);
    In<QSpinBox>(dialog, "scanTo").setValue(250);
    QTest::mouseClick(&In<QPushButton>(dialog, "scanButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Listed(dialog), (QStringList{"5", "9"}), Patience);
    // Only the start of the text is compared, since the address in it moves on as the scan does.
    QTRY_VERIFY_WITH_TIMEOUT(In<QLabel>(dialog, "progress").text().startsWith("SND_NKE на адрес "), Patience);
    QTest::mouseClick(&In<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
    // The scan has stopped once its button is back, so the text and the list no longer change.
    QTRY_VERIFY_WITH_TIMEOUT(In<QPushButton>(dialog, "scanButton").isEnabled(), Patience);
    EXPECT_EQ(In<QLabel>(dialog, "progress").text(), "Опрос отменён");
    EXPECT_EQ(Listed(dialog), (QStringList{"5", "9"}));
    EXPECT_TRUE(notices.empty());
}

} // namespace
