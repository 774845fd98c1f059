/*
 * Gives each test a shown window and the means to drive it as a user does. Analyse puts a dump
 * into mmo2 and clicks btn1, and the tests then read the controls, which Child finds by object
 * name. The window reports through a callback, which stores every notice with the text of mmo1 and
 * the row count of that moment, so a test can tell what was shown before the notice from what came
 * after.
 */
#pragma once
// One analyser window per test, its notices recorded instead of shown, its
// controls found by name as a user's tool would see them.

#include "DumpText.h"
#include "Notice.h"
#include "QtPrinting.h"
#include "SampleDump.h"
#include "Unit1.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

inline void PrintTo(const Notice& notice, std::ostream* os) {
    *os << (notice.kind == Notice::Kind::Error ? "error " : "warning ") << '"' << notice.text.toStdString() << "\" / \""
        << notice.detail.toStdString() << '"';
}

// A notice and what the window showed when it came.
struct Recorded {
    Notice notice;
    QString mmo1;
    int rows = 0;
};

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        form.show();
        QApplication::setActiveWindow(&form);
    }

    // A wrong name or widget type throws, which fails the test with the name instead of following
    // a null pointer.
    template <class Widget> Widget& Child(const char* name) {
        auto* widget = form.findChild<Widget*>(QString::fromLatin1(name));
        if (!widget) throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }

    QPlainTextEdit& mmo1() { return Child<QPlainTextEdit>("mmo1"); }
    QPlainTextEdit& mmo2() { return Child<QPlainTextEdit>("mmo2"); }
    QPlainTextEdit& mmo3() { return Child<QPlainTextEdit>("mmo3"); }
    QPushButton& btn1() { return Child<QPushButton>("btn1"); }
    QTableView& lv1() { return Child<QTableView>("lv1"); }
    QLabel& lbl2() { return Child<QLabel>("lbl2"); }

    int rows() { return lv1().model()->rowCount(); }
    QString Cell(int row, int column) { return lv1().model()->index(row, column).data().toString(); }

    void Analyse(const QString& dump) {
        mmo2().setPlainText(dump);
        QTest::mouseClick(&btn1(), Qt::LeftButton);
    }
    void Analyse(const Bytes& frame) { Analyse(DumpText(frame)); }

    static QString Sample() { return report::SampleDumpLines().join(QLatin1Char('\n')); }

    // Declared before form, so it exists before the window can report and is destroyed after it.
    std::vector<Recorded> notices;
    TForm1 form{[this](const Notice& notice) {
        notices.push_back({notice, mmo1().toPlainText(), rows()});
    }};
};
