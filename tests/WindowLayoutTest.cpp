// How the window sits at its sizes and answers the keyboard: the dump box's
// share of the height, the record table's columns, the header box at the
// smallest size, the read-only report boxes and Enter on «Анализ».

#include "ColumnWidths.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolTip>

#include <array>
#include <numeric>

namespace {

class WindowLayoutTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Sizes and column widths are final once the window is on screen. A fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    int ColumnsWidth() {
        int total = 0;
        for (int c = 0; c < 15; ++c) total += lv1().columnWidth(c);
        return total;
    }
};

// Records whose cells run long: a date with its time, the largest 64-bit
// integer, a 16-character text, a long description.
const Bytes LongCells = LongFrameWith({0x04, 0x6D, 0x22, 0x0C, 0x7D, 0x2B,                         //
                                       0x07, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, //
                                       0x0D, 0x13, 0x10, 'P', 'O', 'N', 'M', 'L', 'K', 'J', 'I', 'H', 'G', 'F',
                                       'E', 'D', 'C', 'B', 'A', //
                                       0x04, 0x26, 0x01, 0x00, 0x00, 0x00});

} // namespace

TEST_F(WindowLayoutTest, TheWholeSampleShowsAtStartAndTheDumpBoxGrowsWithTheWindow) {
    // A scroll bar with the maximum 0 has nowhere to go, so every line of the sample is in view.
    EXPECT_EQ(mmo2().verticalScrollBar()->maximum(), 0);
    const int before = mmo2().height();
    form.resize(form.width(), form.height() + 200);
    // Layouts are redone by posted events, so the new height can't be read before these have run.
    QCoreApplication::processEvents();
    EXPECT_GT(mmo2().height(), before);
    EXPECT_NO_THROW(Child<QSplitter>("dumpSplitter"));
}

TEST_F(WindowLayoutTest, EnterAndReturnOnTheFocusedButtonAnalyse) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        // Leaves four rows in the table, so the 16 rows expected below can come from nothing but
        // the key press.
        Analyse(LongCells);
        ASSERT_EQ(rows(), 4);
        mmo2().setPlainText(Sample());
        btn1().setFocus();
        QTest::keyClick(&btn1(), key);
        EXPECT_EQ(rows(), 16);
    }
}

TEST_F(WindowLayoutTest, AllColumnsFitAtTheDefaultSizeAndElidedCellsTellTheirText) {
    Analyse(LongCells);
    ASSERT_TRUE(notices.empty());
    EXPECT_LE(ColumnsWidth(), lv1().viewport()->width());
    EXPECT_GE(lv1().columnWidth(7), 120);

    const QModelIndex text = lv1().model()->index(2, 5); // the text's 32 hex digits
    const QRect cell = lv1().visualRect(text);
    // The cell must be narrower than its text; if it were not, the tooltip check below would say
    // nothing about elided cells.
    ASSERT_LT(cell.width(), lv1().fontMetrics().horizontalAdvance(text.data().toString()));
    // The event is sent straight to the viewport, where an item view receives it, so the test need
    // not hover and wait.
    QHelpEvent help(QEvent::ToolTip, cell.center(), lv1().viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(lv1().viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "504F4E4D4C4B4A494847464544434241");

    const QRect number = lv1().visualRect(lv1().model()->index(0, 0)); // fits: the model's own tooltip
    QHelpEvent numberHelp(QEvent::ToolTip, number.center(), lv1().viewport()->mapToGlobal(number.center()));
    QCoreApplication::sendEvent(lv1().viewport(), &numberHelp);
    // The first record has 6 bytes and starts after 7 bytes of frame start and 12 of header:
    // offsets 19 to 24. The four records take 6 + 10 + 19 + 6 = 41 bytes, and with the checksum
    // and the stop byte the frame has 19 + 41 + 2 = 62.
    EXPECT_EQ(QToolTip::text(), "смещения 19–24 (от 0) из 62");
    QToolTip::hideText();
}

// Widths come from the rows in view when the frame is analysed; scrolling,
// resizing back and analysing the same frame again leave them as they were.
TEST_F(WindowLayoutTest, ColumnWidthsDoNotJumpWhenScrolledResizedOrAnalysedAgain) {
    const auto widths = [this] {
        std::array<int, 16> all{};
        for (int c = 0; c < 16; ++c) all[static_cast<std::size_t>(c)] = lv1().columnWidth(c);
        return all;
    };
    Analyse(Sample());
    const std::array<int, 16> analysed = widths();
    // Column 7 holds the description, which must be readable in full at the default size.
    EXPECT_GE(lv1().columnWidth(7), lv1().fontMetrics().horizontalAdvance(Cell(2, 7)));
    lv1().scrollToBottom();
    const QSize size = form.size();
    form.resize(size + QSize(300, 0));
    form.resize(size);
    QCoreApplication::processEvents();
    EXPECT_EQ(widths(), analysed);
    Analyse(Sample());
    EXPECT_EQ(widths(), analysed);

    // «Поля кадра», measured when it is first shown.
    auto& fields = Child<QTableView>("fieldView");
    // The table sits on another tab, so it has to be brought to the front before its widths mean
    // anything.
    Child<QTabWidget>("tabs").setCurrentWidget(&fields);
    const QModelIndex name = fields.model()->index(7, 2);
    EXPECT_GE(fields.columnWidth(2), fields.fontMetrics().horizontalAdvance(name.data().toString()));
}

TEST_F(WindowLayoutTest, AtTheSmallestSizeNoHeaderLineBreaks) {
    Analyse(LongFrameWith({0x01, 0x13, 0x05}, Bytes(12, 0xDD)));
    ASSERT_EQ(rows(), 1);
    // Qt holds a resize to the minimum size, so asking for one pixel gives the smallest window;
    // the assertion below confirms it.
    form.resize(1, 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(form.size(), form.minimumSize());
    QTextDocument& header = *mmo3().document();
    ASSERT_EQ(header.blockCount(), 7);
    for (QTextBlock line = header.begin(); line.isValid(); line = line.next()) {
        SCOPED_TRACE(line.text().toStdString());
        (void)header.documentLayout()->blockBoundingRect(line);
        // The blockBoundingRect call before this has the line laid out at the current width.
        // lineCount then counts its visual lines, and 2 or more would mean a wrap.
        EXPECT_EQ(line.layout()->lineCount(), 1);
    }
}

TEST_F(WindowLayoutTest, ReportBoxesCannotBeTypedIntoButCanBeCopied) {
    Analyse(Sample());
    for (QPlainTextEdit* box : {&mmo1(), &mmo3()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QString report = box->toPlainText();
        box->setFocus();
        QTest::keyClicks(box, "typed");
        QTest::keyClick(box, Qt::Key_Delete);
        // In the second round the clipboard holds the report copied from the first box, so a paste
        // that got through would change the text.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->toPlainText(), report);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), report);
    }
}

TEST(FitColumnWidths, WidestColumnsGiveWayFirst) {
    constexpr int Any = std::numeric_limits<int>::max();
    // Each pair is a least and a greatest width. The first column may not exceed 36, and the third
    // wants at least 120.
    const std::array<WidthLimit, 4> limits = {{{0, 36}, {0, Any}, {120, Any}, {0, Any}}};
    struct Case {
        const char* name;
        std::array<int, 4> natural;
        std::array<int, 4> floor;
        int available;
        QList<int> widths;
    };
    // In the second case the columns want 570 and have 370. The narrow ones keep 30 and 40, and
    // the other two share 300 as 150 each. In the third, 120 and 35 are held by the least width
    // and the floor; the 45 left of 200 make 22 each, and one pixel stays unused.
    const Case cases[] = {
        {"room for all, within the limits", {50, 80, 60, 40}, {20, 20, 20, 20}, 1000, {36, 80, 120, 40}},
        {"the widest shrink to one width", {30, 300, 200, 40}, {20, 20, 20, 20}, 370, {30, 150, 150, 40}},
        {"never below a floor or a least width", {30, 300, 200, 40}, {20, 20, 20, 35}, 200, {22, 22, 120, 35}},
        {"exactly enough", {30, 100, 130, 40}, {20, 20, 20, 20}, 300, {30, 100, 130, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitColumnWidths(c.natural, c.floor, limits, c.available), c.widths);
    }
}
