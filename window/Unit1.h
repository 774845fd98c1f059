#pragma once
// The analyser's single window: the hex dump goes in, «Анализ» fills the
// device description, the fixed header, the record table and the MDH byte.
// Every text shown comes from report/; the window only places it.

#include "FrameReport.h"
#include "Notice.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class RecordTableModel;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // notify: where errors and warnings go; by default the standard message boxes.
    explicit TForm1(TNotifier notify = {}, QWidget* parent = nullptr);

    void btn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    void createControls();
    void applyFonts();
    void arrangeControls();
    void setUpTable();
    void setUpShortcuts();
    void connectControls();
    void setInitialContents();
    void placeOnScreen();

    void showReport(const report::FrameReport& frame);
    void fitColumns();
    void copySelectedRows();

    QPlainTextEdit* mmo2 = nullptr;
    QPlainTextEdit* mmo1 = nullptr;
    QPlainTextEdit* mmo3 = nullptr;
    QPushButton* btn1 = nullptr;
    QTableView* lv1 = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* lbl4 = nullptr;
    QLabel* lbl5 = nullptr;
    RecordTableModel* records = nullptr;

    TNotifier notify;
};
