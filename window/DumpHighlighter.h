#pragma once
// The light on the dump box's bytes: those of the rows selected in the shown
// tab (records or fields), of the header or the MDH byte while the mouse is
// over their box, and of the field under the mouse in the dump itself, whose
// name and meaning go under the box and whose rows are marked.

#include "FrameReport.h"
#include "HexDump.h"

#include <zorvik/FieldMap.h>

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class FieldTable;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class RecordTableModel;

class DumpHighlighter : public QObject {
public:
    struct Controls {
        QPlainTextEdit* dump;       // the dump box
        QTabWidget* tabs;           // holding the record table and the field table
        QTableView* recordView;
        RecordTableModel* records;
        FieldTable* fields;
        QWidget* headerBox;         // stands for the header bytes
        QWidget* mdhLabel;          // stands for the MDH byte
        QLabel* pointedByteLine;    // the field and meaning of the byte the mouse points at
    };
    explicit DumpHighlighter(const Controls& controls);

    // After an analysis that read a dump: where its bytes and its fields
    // stand in the dump box's text (before the field table is filled).
    void placeFields(const report::HexDump& dump, const mbus::FieldMap& map, const QString& dumpText);
    // After an accepted frame's report: where its records, header and MDH stand.
    void placeReport(const report::FrameReport& frame, const QString& dumpText);
    // The places hold only while the text is unchanged, since any edit moves the tokens.
    void forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct BytePlaces {
        QList<QList<report::TokenSpan>> records;
        QList<report::TokenSpan> header;
        QList<report::TokenSpan> mdh;
        QList<QList<report::TokenSpan>> fields; // one per row of the field table
        report::HexDump dump;                   // where each byte's token stands
    };
    enum class Hover { Nothing, Header, Mdh };

    void light();
    void showSelectedRows(const QTableView& view, QList<QList<report::TokenSpan>> BytePlaces::*places);
    [[nodiscard]] qsizetype dumpPositionAt(QPoint point) const;
    void pointAt(qsizetype textPosition);
    void scrollDumpTo(const QList<report::TokenSpan>& spans);

    Controls c;
    std::optional<BytePlaces> places;
    Hover hover = Hover::Nothing;
    int pointedByte = -1; // the byte under the mouse in the dump box
};
