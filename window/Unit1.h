#pragma once
// The analyser's single window: the hex dump goes in, «Анализ» fills the
// device description, the fixed header, the record table and the MDH byte.
// Every text shown comes from report/; the window only places it.

#include "Analysis.h"
#include "FrameList.h"
#include "FrameReport.h"
#include "Notice.h"
#include "RecordTableModel.h"
#include "StaleResults.h"

#include <QList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class DumpEdit;
class DumpHighlighter;
class FieldTable;
class FileCommands;
class FrameListPane;
class HistoryView;
class MeterReadDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QSplitter;
class QTableView;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // notify: where errors and warnings go; by default the standard message boxes.
    explicit TForm1(TNotifier notify = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    void btn1Click();
    // Reads a file of one dump into the dump box, a log into the list of frames.
    void openFile(const QString& path);
    void btn2Click(); // «Опрос прибора…»

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();

    void createControls();
    void applyFonts();
    void arrangeControls();
    void orderTabs();
    void setUpTable();
    void setUpShortcuts();
    void connectControls();
    void setInitialContents();
    void setUpFileCommands();
    void placeOnScreen();
    void analyseDump(const QString& dump);

    void analyseReadFrame(const QByteArray& frame);
    void showReport(const report::FrameReport& frame, const report::HexDump& dump, const QString& text);
    void analyse(const TNotifier& tell);
    void refuse(const report::Analysis& analysis, const QString& text, const TNotifier& tell);
    // A frame chosen in the list goes into the dump box and is analysed; a
    // rejected one's error shows in the error line, not in a box.
    void showListedFrame(const report::FrameListEntry& frame);
    void showErrorInLine(const Notice& notice);
    // A log's list takes the width its columns need, or the width the user gave it last.
    void fitFrameList();
    void rememberSplitters();
    void showFields(const report::Analysis& analysis, const QString& text);
    void clearTable();
    void measureColumns();
    void measureCaptions();
    void fitColumns();
    void copySelectedRows();

    DumpEdit* mmo2 = nullptr;
    QPlainTextEdit* mmo1 = nullptr;
    QPlainTextEdit* mmo3 = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    MeterReadDialog* meterRead = nullptr; // made on first use, kept for the rest of the run
    report::FrameList framesRead; // by the dialog, in this run
    QTableView* lv1 = nullptr;
    QSplitter* dumpSplitter = nullptr;
    QSplitter* dumpRow = nullptr; // the dump box and the list of frames beside it
    FrameListPane* frameList = nullptr;
    FileCommands* files = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* lbl4 = nullptr;
    QLabel* lbl5 = nullptr;
    RecordTableModel* records = nullptr;
    QTabWidget* tabs = nullptr;     // the record table and the field view
    FieldTable* fieldView = nullptr;
    HistoryView* historyView = nullptr; // a meter of the open log over time
    QLabel* lblByte = nullptr;      // the field and meaning of the byte the mouse points at in mmo2
    QLabel* lblWarning = nullptr;   // what the header says that a meter's answer should not; hidden when nothing
    QLabel* lblStale = nullptr;     // whose results are greyed after a refusal; hidden when none are
    std::optional<StaleResults> stale;

    // The record table's columns as their contents and captions want them.
    std::array<int, RecordTableModel::ShownColumnCount> naturalWidths{};
    std::array<int, RecordTableModel::ShownColumnCount> captionWidths{};

    TNotifier notify;
    // The light on mmo2's bytes; mmo3 stands for the header, lbl2 for the MDH
    // byte. Not a child: it watches the controls, so it goes before they do.
    std::unique_ptr<DumpHighlighter> highlighter;
};
