#include "DumpHighlighter.h"

#include "ExplainFormat.h"
#include "FieldTable.h"
#include "Pointing.h"
#include "RecordTableModel.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// A selected record's or field's bytes in the dump; the bytes the mouse
// points at (through the header box, the MDH byte or in the dump itself) are
// in PointedColour. Rows take two shades in turn, so that where one ends and
// the next begins shows.
const std::array<QColor, 2> RowBytesColours = {QColor(0xFF, 0xE8, 0x8C), QColor(0xFF, 0xC4, 0x9C)};

void AddSelections(QList<QTextEdit::ExtraSelection>& into, QTextDocument* document,
                   const QList<report::TokenSpan>& spans, const QColor& colour) {
    for (const report::TokenSpan& span : spans) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document);
        selection.cursor.setPosition(static_cast<int>(span.start));
        selection.cursor.setPosition(static_cast<int>(span.start + span.length), QTextCursor::KeepAnchor);
        selection.format.setBackground(colour);
        into.append(selection);
    }
}

} // namespace

DumpHighlighter::DumpHighlighter(const Controls& controls) : c(controls) {
    connect(c.recordView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { showSelectedRows(*c.recordView, &BytePlaces::records); });
    connect(c.fields->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { showSelectedRows(*c.fields, &BytePlaces::fields); });
    connect(c.dump, &QPlainTextEdit::textChanged, this, &DumpHighlighter::forget);
    connect(c.tabs, &QTabWidget::currentChanged, this, &DumpHighlighter::light);
    c.headerBox->installEventFilter(this);
    c.mdhLabel->installEventFilter(this);
    c.dump->viewport()->setMouseTracking(true);
    c.dump->viewport()->installEventFilter(this);
}

void DumpHighlighter::placeFields(const report::HexDump& dump, const mbus::FieldMap& map, const QString& dumpText) {
    BytePlaces placed;
    placed.dump = dump;
    for (const mbus::Field& field : map.fields) // a dump holds at most one long frame: 261 bytes
        placed.fields.append(report::TextSpans(
            placed.dump, dumpText, {static_cast<std::uint16_t>(field.offset), static_cast<std::uint16_t>(field.size)}));
    places = std::move(placed);
}

void DumpHighlighter::placeReport(const report::FrameReport& frame, const QString& dumpText) {
    BytePlaces& placed = places.value();
    for (const mbus::FrameSpan& range : frame.recordRanges)
        placed.records.append(report::TextSpans(placed.dump, dumpText, range));
    placed.header = report::TextSpans(placed.dump, dumpText, report::FixedHeaderRange);
    if (frame.mdhRange) placed.mdh = report::TextSpans(placed.dump, dumpText, *frame.mdhRange);
}

void DumpHighlighter::forget() {
    places.reset();
    pointAt(-1);
    light();
}

bool DumpHighlighter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c.dump->viewport()) {
        if (event->type() == QEvent::MouseMove)
            pointAt(dumpPositionAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        if (event->type() == QEvent::Leave) pointAt(-1);
    } else if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const Hover over = watched == c.headerBox ? Hover::Header : Hover::Mdh;
        hover = event->type() == QEvent::Enter ? over : Hover::Nothing;
        light();
    }
    return QObject::eventFilter(watched, event);
}

void DumpHighlighter::light() {
    QList<QTextEdit::ExtraSelection> selections;
    QTextDocument* document = c.dump->document();
    if (places) {
        // Only the shown tab's selection: the other's rows cannot be seen, nor told apart from it.
        const bool recordsShown = c.tabs->currentWidget() == c.recordView;
        const QTableView& view = recordsShown ? *c.recordView : *c.fields;
        const QList<QList<report::TokenSpan>>& rows = recordsShown ? places->records : places->fields;
        for (const QModelIndex& index : view.selectionModel()->selectedRows())
            AddSelections(selections, document, rows.value(index.row()),
                          RowBytesColours[static_cast<std::size_t>(index.row() % 2)]);
        if (hover == Hover::Header) AddSelections(selections, document, places->header, PointedColour);
        if (hover == Hover::Mdh) AddSelections(selections, document, places->mdh, PointedColour);
        const int pointedField = c.fields->rowOfByte(pointedByte);
        if (pointedField >= 0) AddSelections(selections, document, places->fields.value(pointedField), PointedColour);
    }
    // Every analysis drops the light; when there was none, the dump need not be painted again.
    if (selections.isEmpty() && c.dump->extraSelections().isEmpty()) return;
    c.dump->setExtraSelections(selections);
}

// Lights the selected rows' bytes and brings the first of them into view.
void DumpHighlighter::showSelectedRows(const QTableView& view, QList<QList<report::TokenSpan>> BytePlaces::*rows) {
    light();
    const QModelIndexList selected = view.selectionModel()->selectedRows();
    if (!places || selected.isEmpty()) return;
    const auto first = std::min_element(selected.begin(), selected.end());
    scrollDumpTo(((*places).*rows).value(first->row()));
}

// The position of the dump's text under a point of its viewport; -1 beside
// the text, where the nearest position would be a line's end far away.
qsizetype DumpHighlighter::dumpPositionAt(QPoint point) const {
    const QTextCursor at = c.dump->cursorForPosition(point);
    const QRect caret = c.dump->cursorRect(at);
    const bool onLine = point.y() >= caret.top() && point.y() <= caret.bottom();
    const bool nearCaret = std::abs(point.x() - caret.x()) <= c.dump->fontMetrics().averageCharWidth();
    return onLine && nearCaret ? at.position() : -1;
}

// The byte at a position of the dump's text (-1: none): its field and meaning
// go under the box, its field's bytes light up, and its rows in the field
// table and the record table are marked.
void DumpHighlighter::pointAt(qsizetype textPosition) {
    const int byte = places && textPosition >= 0 ? report::ByteAtTextPosition(places->dump, textPosition) : -1;
    if (byte == pointedByte) return;
    pointedByte = byte;
    const int row = c.fields->rowOfByte(byte);
    const mbus::Field* field = c.fields->field(row);
    c.fields->markRow(row);
    const int record = field ? field->record : -1;
    c.records->setMarkedRow(record);
    if (record >= 0) c.recordView->scrollTo(c.records->index(record, 0));
    c.pointedByteLine->setText(byte < 0 ? QString() : report::PointedByteText(byte, places->dump.count, field));
    light();
}

// Brings the record's first byte into view by moving the caret there, which
// leaves the caret where the user can go on from.
void DumpHighlighter::scrollDumpTo(const QList<report::TokenSpan>& spans) {
    if (spans.isEmpty()) return;
    QTextCursor caret = c.dump->textCursor();
    caret.setPosition(static_cast<int>(spans.front().start));
    c.dump->setTextCursor(caret);
    c.dump->ensureCursorVisible();
}
