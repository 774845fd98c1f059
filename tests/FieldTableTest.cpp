// Pointing at a byte of the dump box tells its field and meaning and marks
// the rows it belongs to; the field view lists every field and lights the
// bytes of the rows selected in it.

#include "WindowFixture.h"

#include <QItemSelectionModel>
#include <QLocale>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Drives the window with a dump whose answers are known and checks that three views agree on each
// place in it: the line under the dump, the record table and the field view. A test calls Analyse
// first, then sends mouse events to the dump box or selects rows in the field view, and reads back
// label text, row backgrounds and extra selections. Field rows are counted by hand from the start
// of the frame, so the expected numbers hold for this sample alone.
class FieldTableTest : public WindowTest {
protected:
    QTableView& fieldView() { return Child<QTableView>("fieldView"); }
    QLabel& lblByte() { return Child<QLabel>("lblByte"); }

    QStringList HighlightedTexts() {
        QStringList texts;
        for (const QTextEdit::ExtraSelection& selection : mmo2().extraSelections())
            texts.append(selection.cursor.selectedText());
        return texts;
    }
    // A row counts as marked when its first cell has a background, whatever the colour.
    static bool Marked(QTableView& view, int row) {
        return view.model()->index(row, 0).data(Qt::BackgroundRole).isValid();
    }
    // Moves the mouse over the text of mmo2 at the piece's first character.
    void PointAt(const QString& piece) { PointAt(mmo2().toPlainText().indexOf(piece)); }
    // A piece that is not in the box arrives as -1. The assertion then leaves just this helper,
    // and the calling test goes on with the failure recorded. Scrolling has to come before
    // cursorRect, whose result is in viewport coordinates; the two extra pixels move the point off
    // the left edge of the character and onto it.
    void PointAt(qsizetype position) {
        ASSERT_GE(position, 0);
        QTextCursor at(mmo2().document());
        at.setPosition(static_cast<int>(position));
        mmo2().setTextCursor(at);
        mmo2().ensureCursorVisible();
        PointAtPoint(mmo2().cursorRect(at).center() + QPoint(2, 0));
    }
    void PointAtPoint(QPoint point) {
        // Sent straight to the viewport and handled before sendEvent returns, so the expectations
        // can follow without running the event loop.
        QMouseEvent move(QEvent::MouseMove, point, mmo2().viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(mmo2().viewport(), &move);
    }
    void LeaveDump() {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(mmo2().viewport(), &leave);
    }
};

TEST_F(FieldTableTest, PointingAtAByteTellsItsFieldAndMarksItsRecord) {
    Analyse(Sample());
    PointAt(QStringLiteral("65 08"));
    // The low byte comes first: 65 08 is 0x0865, which is 2149, and times 0.01 gives 21.49.
    EXPECT_EQ(lblByte().text(), "смещение 60 (от 0) из 121 · 7: данные — значение 21.49 гр.С (2149 × 0.01)");
    EXPECT_EQ(HighlightedTexts(), QStringList{"65 08"});
    for (int row = 0; row < rows(); ++row) EXPECT_EQ(Marked(lv1(), row), row == 6) << row;
    // 14 + 4 + 5 + 12 + 2 = 37 rows lie before the data of record 7, so 37 is its row counted from
    // 0.
    const int fieldRow = 14 + 4 + 5 + 4 * 3 + 2; // frame fields, records 1 to 6, DIF and VIF of record 7
    EXPECT_TRUE(Marked(fieldView(), fieldRow));
    EXPECT_EQ(fieldView().model()->index(fieldRow, 2).data().toString(), "7: данные");

    PointAt(QStringLiteral("D4 4E"));
    // D4 4E is 0x4ED4; its groups of five bits are 19, 22 and 20, the letters S, V and T. The
    // field belongs to the header, so no record row may be marked.
    EXPECT_EQ(lblByte().text(), "смещение 11 (от 0) из 121 · Производитель — производитель «SVT» (три буквы по 5 бит, младший байт первым)");
    for (int row = 0; row < rows(); ++row) EXPECT_FALSE(Marked(lv1(), row)) << row;

    PointAtPoint(QPoint(mmo2().viewport()->width() - 2, mmo2().viewport()->height() - 2)); // beside the text
    EXPECT_EQ(lblByte().text(), "");
    PointAt(QStringLiteral("D4 4E"));
    LeaveDump();
    EXPECT_EQ(lblByte().text(), "");
    EXPECT_TRUE(HighlightedTexts().isEmpty());
    EXPECT_FALSE(Marked(fieldView(), fieldRow));
}

// The line under the dump and «Поля кадра» write numbers as the table does.
TEST_F(FieldTableTest, MeaningsTakeTheDecimalMarkOfTheRegionalSettings) {
    // The default locale is shared by the whole process, so it is put back at the end. The checks
    // here are EXPECTs, which do not return early and skip that.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Analyse(Sample());
    EXPECT_EQ(Cell(6, 6), "21,49");
    PointAt(QStringLiteral("65 08"));
    EXPECT_EQ(lblByte().text(), "смещение 60 (от 0) из 121 · 7: данные — значение 21,49 гр.С (2149 × 0,01)");
    const int fieldRow = 14 + 4 + 5 + 4 * 3 + 2;
    EXPECT_EQ(fieldView().model()->index(fieldRow, 3).data().toString(), "значение 21,49 гр.С (2149 × 0,01)");
    // The offset stays a number in the model, untouched by the locale.
    EXPECT_EQ(fieldView().model()->index(fieldRow, 0).data().toInt(), 60);
    QLocale::setDefault(saved);
}

TEST_F(FieldTableTest, EditingTheDumpForgetsWhereTheBytesWere) {
    Analyse(Sample());
    mmo2().moveCursor(QTextCursor::Start);
    // Three typed characters put one more byte in front, so the old offsets would now be wrong by
    // one. The piece is still found in the text, yet nothing may be told about it.
    QTest::keyClicks(&mmo2(), "68 ");
    PointAt(QStringLiteral("65 08"));
    EXPECT_EQ(lblByte().text(), "");
    EXPECT_TRUE(HighlightedTexts().isEmpty());
}

TEST_F(FieldTableTest, TheFieldTableListsEveryFieldAndLightsTheSelectedOnes) {
    Analyse(Sample());
    QAbstractItemModel& fields = *fieldView().model();
    ASSERT_EQ(fields.rowCount(), 75);
    int next = 0;
    for (int row = 0; row < fields.rowCount(); ++row) {
        // Each row must start where the one before ended, so the fields cover the dump without gap
        // or overlap, from 0 to 121 bytes.
        EXPECT_EQ(fields.index(row, 0).data().toInt(), next);
        next += static_cast<int>(fields.index(row, 1).data().toString().split(u' ').size());
        EXPECT_FALSE(fields.index(row, 3).data().toString().isEmpty());
    }
    EXPECT_EQ(next, 121);
    Child<QTabWidget>("tabs").setCurrentWidget(&fieldView());
    fieldView().selectionModel()->select(fields.index(7, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(fields.index(7, 2).data().toString(), "ID");
    EXPECT_EQ(HighlightedTexts(), QStringList{"17 43 26 09"});
    // Selecting a row also moves the text cursor to the first of its bytes.
    EXPECT_EQ(mmo2().textCursor().position(), mmo2().toPlainText().indexOf(u"17 43 26 09"));
}

TEST_F(FieldTableTest, ARejectedFrameShowsItsFieldsUpToTheFailure) {
    QString dump = Sample();
    dump.replace(QStringLiteral("00 00 71 16"), QStringLiteral("00 00 70 16"));
    Analyse(dump);
    ASSERT_EQ(notices.size(), 1u);
    QAbstractItemModel& fields = *fieldView().model();
    ASSERT_EQ(fields.rowCount(), 16);
    // The failing field is the last row, 15 counted from 0; the stop byte behind it gets no row.
    const int last = fields.rowCount() - 1;
    EXPECT_EQ(fields.index(last, 2).data().toString(), "Контрольная сумма");
    EXPECT_EQ(fields.index(last, 3).data().toString(),
              "ОШИБКА: сумма байтов от C до конца данных по модулю 256: ожидалось 71, получено 70");
    EXPECT_TRUE(fields.index(last, 3).data(Qt::ForegroundRole).isValid());
    PointAt(QStringLiteral("70 16"));
    EXPECT_EQ(lblByte().text(), "смещение 119 (от 0) из 121 · Контрольная сумма — ОШИБКА: сумма байтов от C до конца данных по "
                                "модулю 256: ожидалось 71, получено 70");
    // The index is taken in the dump and used in the box, so both must hold the same text. The
    // last 16 is the stop byte, at offset 120.
    PointAt(dump.lastIndexOf(u"16"));
    EXPECT_EQ(lblByte().text(), "смещение 120 (от 0) из 121 · не разобран");
}

} // namespace
