/*
 * Checks the window from outside: its captions and tab order, what an analysis puts into each
 * control, what a refusal leaves there, copying and pasting. Most tests use WindowTest, set a dump
 * and press the button or a key, then compare the controls with the expected sample texts. Where a
 * result could be mistaken for an earlier one, FlagsWithMdh is analysed first, since it leaves one
 * row and the MDH byte 1F where the sample gives 16 rows and 00. Tests that change something
 * global, such as the default locale or the style sheet, put it back for those that follow.
 */
#include "Locales.h"
#include "SampleTable.h"
#include "Style.h"
#include "WindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QTextBlock>

#include <functional>
#include <utility>

namespace {

// One record of error flags and an MDH byte 1F, for a first analysis that
// differs from the sample in every control.
const Bytes FlagsWithMdh = LongFrameWith({0x01, 0xFD, 0x17, 0x05, 0x1F},
                                         {0x21, 0x43, 0x65, 0x87, 0x2D, 0x2C, 0x07, 0x07, 0x11, 0x00, 0x00, 0x00});
// What mmo3 shows for the header above: the bytes stand in the order they were sent, and the
// fields of several bytes end with a blank that belongs to the expected text.
const QStringList FlagsHeaderLines = {"IDNumber: 21 43 65 87 ", "Manufacture: 2D 2C ", "Version: 07",
                                      "Medium: 07", "Access number: 11", "Status: 00", "Signature: 00 00 "};

// Trimming first makes sure that the two characters cut off are the digits of the stop byte and
// not a line break.
QString WithoutLastByte(const QString& dump) { return dump.trimmed().chopped(2); }

} // namespace

TEST_F(WindowTest, ControlsCarryTheirNamesInTabOrder) {
    const QStringList tabOrder = {"mmo2", "mmo1", "mmo3", "btn1", "lv1"};
    QStringList reached;
    QWidget* widget = &mmo2();
    // The focus chain is a ring, so the walk ends when it is back at mmo2. The do loop is needed
    // because it also starts there.
    do {
        // The chain holds every widget of the window, labels and inner parts included. Those
        // outside the list are passed over, and a listed one counts if Tab can reach it.
        if (tabOrder.contains(widget->objectName()) && (widget->focusPolicy() & Qt::TabFocus))
            reached.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != &mmo2());
    EXPECT_EQ(reached, tabOrder);
    for (const char* label : {"lbl1", "lbl2", "lbl3", "lbl4", "lbl5"}) EXPECT_NO_THROW(Child<QLabel>(label)) << label;
}

TEST_F(WindowTest, StartsWithTheSampleAndTheFixedCaptions) {
    EXPECT_EQ(mmo2().toPlainText(), Sample());
    EXPECT_EQ(mmo1().toPlainText(), "");
    EXPECT_EQ(mmo3().toPlainText(), "");
    EXPECT_EQ(btn1().text(), "Анализ");
    EXPECT_EQ(Child<QLabel>("lbl3").text(), "Ответ устройства на запрос REQ_UD2");
    EXPECT_EQ(Child<QLabel>("lbl4").text(), "Описание прибора:");
    EXPECT_EQ(Child<QLabel>("lbl5").text(), "Заголовок M-Bus");
    EXPECT_EQ(Child<QLabel>("lbl1").text(), "MDH byte:");
    EXPECT_EQ(lbl2().text(), "00");
    EXPECT_EQ(rows(), 0);
    QStringList captions;
    for (int c = 0; c < lv1().model()->columnCount(); ++c)
        captions.append(lv1().model()->headerData(c, Qt::Horizontal).toString());
    // Every column of the report but "Величина", which is the tooltip of "По стандарту".
    QStringList shown = CaptionLine.split(u'\t');
    shown.removeAt(15);
    EXPECT_EQ(captions, shown);
    EXPECT_EQ(form.size(), QSize(930, 596));
}

TEST_F(WindowTest, TableIsReadOnlyWithWholeRowsAndResizableColumns) {
    Analyse(Sample());
    EXPECT_EQ(lv1().editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(lv1().selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(lv1().showGrid());
    EXPECT_FALSE(lv1().model()->flags(lv1().model()->index(0, 0)) & Qt::ItemIsEditable);
    constexpr int Any = 10'000;
    // Least and greatest width by column index. A lower bound of 1 rules out a hidden column,
    // whose width is 0; column 7, the description, must keep at least 120. Any is simply more than
    // a column will reach.
    const std::pair<int, int> widthBounds[15] = {{1, 36}, {1, 36}, {1, Any}, {1, 36}, {1, Any},   {1, Any},
                                                 {1, Any}, {120, Any}, {1, Any}, {1, Any}, {1, 40}, {1, 40},
                                                 {1, 40}, {1, 40}, {1, Any}};
    for (int c = 0; c < 15; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(lv1().horizontalHeader()->sectionResizeMode(c), QHeaderView::Interactive);
        EXPECT_GE(lv1().columnWidth(c), widthBounds[c].first);
        EXPECT_LE(lv1().columnWidth(c), widthBounds[c].second);
    }
}

TEST(WindowCaption, GetsTodaysDateWhenShown) {
    // Built here and not by the fixture, whose SetUp shows the window before a test can see the
    // title without the date.
    TForm1 form([](const Notice&) {});
    EXPECT_EQ(form.windowTitle(), "Зорвик");
    // The date is taken on both sides of show, so the test also passes when midnight falls between
    // the two; either date is accepted.
    const QDate before = QDate::currentDate();
    form.show();
    const QDate after = QDate::currentDate();
    const QLocale locale;
    EXPECT_TRUE(form.windowTitle() == "Зорвик " + locale.toString(before, QLocale::ShortFormat) ||
                form.windowTitle() == "Зорвик " + locale.toString(after, QLocale::ShortFormat))
        << form.windowTitle().toStdString();
}

// Runs its tests once for each locale given below, to check that the numbers follow the decimal
// separator of the default locale.
class AnalyseInLocale : public WindowTest, public testing::WithParamInterface<QLocale> {
protected:
    void SetUp() override {
        // The window is a member and therefore already built when SetUp starts. The locale is
        // changed before the window is shown and before anything is analysed.
        QLocale::setDefault(GetParam());
        WindowTest::SetUp();
    }
    // The default locale belongs to the whole process, so without this the tests that run later
    // would inherit it.
    void TearDown() override { QLocale::setDefault(saved); }
    // A QLocale made without arguments takes the default of that moment. As a member it is made
    // before SetUp, so it holds the locale from before the change.
    QLocale saved;
};

TEST_P(AnalyseInLocale, SampleFillsEveryControl) {
    Analyse(Sample());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(mmo1().toPlainText().split(u'\n'), SampleDevice);
    // With the cursor at the start, a long description is seen from its first line and not
    // scrolled to its end.
    EXPECT_EQ(mmo1().textCursor().position(), 0);
    EXPECT_EQ(mmo3().toPlainText().split(u'\n'), SampleHeaderLines);
    EXPECT_EQ(lbl2().text(), "00");
    ASSERT_EQ(rows(), 16);
    const QChar separator = GetParam().decimalPoint().front();
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 15; ++c)
            EXPECT_EQ(Cell(r, c), SampleCell(r, c, separator)) << "row " << r + 1 << " column " << c + 1;
}

INSTANTIATE_TEST_SUITE_P(DecimalSeparators, AnalyseInLocale,
                         testing::Values(Dot, Comma),
                         [](const testing::TestParamInfo<QLocale>& locale) {
                             // GoogleTest allows letters and digits in the name of a parameter, so
                             // the separator itself can't be used.
                             return locale.param.decimalPoint() == "." ? std::string("Dot") : std::string("Comma");
                         });

TEST_F(WindowTest, FailuresShowTheErrorBoxAndLeaveThePreviousAnalysis) {
    // The expectations fall into two groups. A text with a bad token is refused before it becomes
    // a frame: mmo1 is empty and the old row stays. A text that yields bytes but no valid frame
    // empties the table, and mmo1 tells the byte counts.
    struct Case {
        const char* name;
        QString dump;
        const char* error;
        const char* mmo1; // at the error and after it
        int rows;         // left in the table
        const char* detail; // the line under the message
    };
    QString badChecksum = Sample();
    // Only the checksum byte changes, so the length is still right and the check of the sum is
    // what fails.
    badChecksum.replace(QStringLiteral("71 16"), QStringLiteral("70 16"));
    QString prefixed = Sample().simplified();
    // The blanks are replaced before the first prefix is added, which turns "68 73" into "0x68,
    // 0x73". The first token is thus "0x68," with its comma, as the message quotes it.
    prefixed.replace(QStringLiteral(" "), QStringLiteral(", 0x")).prepend(QStringLiteral("0x"));
    // The stated size is L + 6: the sample has L = 115 and so 121 bytes, of which the case without
    // the last byte has 120. An empty box counts as L = 0 and gives 6.
    const Case cases[] = {
        {"not a hex token", "68 G1 73", "''$G1'' is not a valid integer value.", "", 1, ""},
        {"a NUL in a token", QStringLiteral("68 19") + QChar(0) + QStringLiteral(" 19 68"),
         "''$19\\x00'' is not a valid integer value.", "", 1, ""},
        {"a frame written as a log writes it", prefixed, "''$0x68,'' is not a valid integer value.", "", 1,
         "В тексте кадров M-Bus: 1 — «Кадры → Найти кадры в дампе» (Ctrl+L) покажет их списком"},
        {"empty box", "", "0 и/или 3 байт <> $68.", "Число байт в пакете 0 указанный размер 6", 0,
         "Старт, смещение 0 (от 0): стартовый байт длинного кадра: ожидалось 68; байта нет"},
        {"last byte missing", WithoutLastByte(Sample()),
         "Последний байт <> $16 или неверная длина пакета (байт 1, 2)",
         "Число байт в пакете 120 указанный размер 121", 0,
         "Стоп, смещение 120 (от 0): стоп-байт на месте L + 5 = 120; по длине L = 115 кадр занимает 121 байт, "
         "а получено 120 байт: ожидалось 16; байта нет"},
        {"checksum", badChecksum, "Ошибка CRC: ожидалось 71 получено 70.",
         "Число байт в пакете 121 указанный размер 121", 0,
         "Контрольная сумма, смещение 119 (от 0): сумма байтов от C до конца данных по модулю 256: ожидалось 71, "
         "получено 70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Analyse(FlagsWithMdh);
        ASSERT_EQ(rows(), 1);
        // Drops whatever the first analysis reported, so the count below belongs to the refused
        // dump.
        notices.clear();

        Analyse(c.dump);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].notice,
                  (Notice{Notice::Kind::Error, QString::fromUtf8(c.error), QString::fromUtf8(c.detail)}));
        // This is the text recorded when the notice came, so the byte counts must be in place
        // before the error is raised. The next check shows that they stay there after it.
        EXPECT_EQ(notices[0].mmo1, QString::fromUtf8(c.mmo1));
        EXPECT_EQ(mmo1().toPlainText(), QString::fromUtf8(c.mmo1));
        EXPECT_EQ(rows(), c.rows);
        // The header box and the MDH byte still show the frame analysed first, for both kinds of
        // refusal.
        EXPECT_EQ(mmo3().toPlainText().split(u'\n'), FlagsHeaderLines);
        EXPECT_EQ(lbl2().text(), "1F");
    }
}

TEST_F(WindowTest, StoppedScanWarnsAfterShowingTheRecordsBeforeIt) {
    // The record 01 13 05 is complete; the scan stops at the DIF 0F after it.
    Analyse(LongFrameWith({0x01, 0x13, 0x05, 0x0F, 0xAA, 0xBB}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].notice, (Notice{Notice::Kind::Warning, "Внимание! Неподдерживаемый тип данных DIF = 15"}));
    // Recorded inside the callback: the row must already be in the table when the warning appears.
    EXPECT_EQ(notices[0].rows, 1);
    EXPECT_EQ(notices[0].mmo1, SampleDevice.join(u'\n'));
    EXPECT_EQ(mmo3().toPlainText().split(u'\n'), SampleHeaderLines);
    EXPECT_EQ(Cell(0, 7), "Объем");
}

// The reading by the standard stands after DType, its quantity as the tooltip;
// the meter's ID and manufacturer are the device box's tooltip; a C field
// that is no meter's answer shows in the warning line, and the next analysis clears it.
TEST_F(WindowTest, StandardReadingIdentityAndHeaderWarning) {
    // The ID is sent low byte first, so 21 43 65 07 reads 07654321. D4 4E is 0x4ED4, three letters
    // of five bits each: 19, 22 and 20, counted from A = 1, give SVT.
    Bytes answer = LongFrameWith({0x02, 0xFD, 0x48, 0xFD, 0x08}, {0x21, 0x43, 0x65, 0x07, 0xD4, 0x4E, 0x01, 0x02, 0x11,
                                                                  0x00, 0x00, 0x00});
    Bytes request = answer;
    // C is at offset 4, after the start byte, the two length bytes and the second start byte.
    request[4] = 0x53; // SND_UD
    // The checksum is the last byte but one and is the sum from C on modulo 256. Changing C from
    // 08 to 53 raises it by 0x4B, and the cast drops a carry. Without this the frame would be
    // refused before its C field could be remarked on.
    request[request.size() - 2] = static_cast<std::uint8_t>(request[request.size() - 2] + 0x53 - 0x08);
    auto& warning = Child<QLabel>("lblWarning");

    Analyse(request);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(Cell(0, 15), QLocale().toString(230.1) + " В");
    EXPECT_EQ(lv1().model()->index(0, 15).data(Qt::ToolTipRole).toString(), "напряжение");
    EXPECT_EQ(mmo1().toolTip(), "ID 07654321, производитель SVT");
    EXPECT_FALSE(warning.isHidden());
    EXPECT_EQ(warning.text(), "Поле C = 53: не ответ прибора с данными (RSP_UD: 08, 18, 28, 38)");

    Analyse(answer);
    EXPECT_TRUE(warning.isHidden());
    // The list is not cleared between the two analyses, so this also shows that the unusual C
    // field raised no notice, just the warning line.
    EXPECT_TRUE(notices.empty());
}

TEST_F(WindowTest, CopiesTheSelectedRowsUnderTheCaptions) {
    QAction* copyAction = nullptr;
    // The action is looked up by its text because that is how a user meets it in the menu.
    for (QAction* action : lv1().actions())
        if (action->text() == "Копировать") copyAction = action;
    ASSERT_NE(copyAction, nullptr);
    EXPECT_EQ(lv1().contextMenuPolicy(), Qt::ActionsContextMenu);

    struct Way {
        const char* name;
        std::function<void()> copy;
    };
    const Way ways[] = {
        {"Ctrl+C", [this]() { QTest::keyClick(&lv1(), Qt::Key_C, Qt::ControlModifier); }},
        {"context menu", [copyAction]() { copyAction->trigger(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Analyse(Sample());
        // A known text on the clipboard makes a copy that does nothing fail, in the second round
        // as well, where the right text would be left from the first.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        lv1().setFocus();
        auto* selection = lv1().selectionModel();
        // Row 6 is selected before row 2, yet the copied text must have them in table order.
        selection->select(lv1().model()->index(6, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(lv1().model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        way.copy();
        const QChar separator = QLocale().decimalPoint().front();
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  CaptionLine + u'\n' + SampleLine(2, separator) + u'\n' + SampleLine(6, separator) + u'\n');
    }
}

TEST_F(WindowTest, CtrlEnterInTheDumpAnalyses) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        // Starts from one row, so the 16 rows expected below show that the key combination ran an
        // analysis.
        Analyse(FlagsWithMdh);
        mmo2().setPlainText(Sample());
        mmo2().setFocus();
        QTest::keyClick(&mmo2(), key, Qt::ControlModifier);
        EXPECT_EQ(rows(), 16);
        // The key must not also reach the editor as a line break.
        EXPECT_EQ(mmo2().toPlainText(), Sample());
    }
}

TEST(IcebergClassico, ComesFromTheResourcesOrLeavesTheLookAlone) {
    // The style sheet is set on the application, so it would change the fonts and sizes of every
    // later widget test if it were not put back at the end.
    const QString before = qApp->styleSheet();
    // A missing resource must be reported by the result and must not clear the style in use, which
    // the next check compares.
    EXPECT_FALSE(ApplyIcebergClassico(QStringLiteral(":/style/missing.qss")));
    EXPECT_EQ(qApp->styleSheet(), before);
    ASSERT_TRUE(ApplyIcebergClassico());
    EXPECT_TRUE(qApp->styleSheet().contains("QPushButton"));
    qApp->setStyleSheet(before);
}

// A paste of any size must leave the window's thread at once: it is refused
// by its size, or by its first bad token, or taken in a form the text box
// lays out quickly (bench/WindowTimings.cpp times each of these).
TEST_F(WindowTest, HugePastesAreRefusedOrCompacted) {
    struct Case {
        const char* name;
        QString pasted;
        QString error; // empty: the paste is taken
        QString dump;  // the box afterwards
    };
    const QString sample = Sample();
    const QString tooLong = report::ErrorBoxText(report::TooLongText());
    // Leading zeros lengthen a token without changing its value. The sample's 121 tokens of 86,000
    // characters make about 10 million characters, and at 8,000 they make just under one million.
    const auto padded = [](const QString& dump, qsizetype width) {
        QStringList tokens = dump.simplified().split(u' ');
        for (QString& token : tokens) token = token.rightJustified(width, u'0');
        return tokens.join(u' ');
    };
    const QString compactSample = sample.simplified();
    // Repeating three characters 3,500,000 times gives 10.5 million, refused by size whatever the
    // content; 340,000 times gives about one million, which is read and refused at its first
    // token. A text that is taken but too big or too wide is rewritten as bytes: "1ff" keeps its
    // low byte and becomes FF, and the long gap shrinks to one blank. A short paste keeps its tab
    // and its line break.
    const Case cases[] = {
        {"10 MB of hex", QStringLiteral("00 ").repeated(3'500'000), tooLong, sample},
        {"10 MB of junk", QStringLiteral("zz\n").repeated(3'500'000), tooLong, sample},
        {"10 MB of zero-padded tokens", padded(sample, 86'000), tooLong, sample},
        {"1 MB of junk", QStringLiteral("zz\n").repeated(340'000), "''$zz'' is not a valid integer value.", sample},
        {"a 100 KB bad token is quoted short", QString(100'000, u'G'),
         "''$GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG…'' is not a valid integer value.", sample},
        {"1 MB of zero-padded tokens", padded(sample, 8'000), {}, compactSample},
        {"a frame in a sea of blanks", QString(100'000, u' ') + "68 03 03 68" + QString(100'000, u'\n'), {},
         "68 03 03 68"},
        {"one line too long to lay out", "fd " + QString(5'000, u' ') + "1ff", {}, "FD FF"},
        {"a short paste as it is", "\t68  73 \n", {}, "\t68  73 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mmo2().setPlainText(sample);
        // With everything selected, an accepted paste replaces the whole box. A refused one must
        // leave the selected sample where it was.
        mmo2().selectAll();
        notices.clear();
        QGuiApplication::clipboard()->setText(c.pasted);
        mmo2().paste();
        if (!c.error.isEmpty()) {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].notice, (Notice{Notice::Kind::Error, c.error}));
        } else {
            EXPECT_TRUE(notices.empty());
        }
        EXPECT_EQ(mmo2().toPlainText(), c.dump);
        // What the box took is quick to lay out.
        EXPECT_LE(mmo2().document()->characterCount(), report::PasteLimit);
        // Both limits are checked on refused pastes too, where they apply to the sample. The
        // length of a text block includes its line separator.
        for (QTextBlock line = mmo2().document()->begin(); line.isValid(); line = line.next())
            EXPECT_LE(line.length(), report::PasteLineLimit);
    }
}
