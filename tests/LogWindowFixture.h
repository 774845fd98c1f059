#pragma once
// The window with a log open: its files' commands answered by the test,
// logs written into a scratch folder and read as the user would open them.

#include "FileCommands.h"
#include "FileDialogs.h"
#include "LogLoader.h"
#include "WindowFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <stdexcept>
#include <vector>

inline QString HexText(const Bytes& frame) { return DumpText(frame).trimmed(); }

// A heat meter's answer with its volume, so that frames differ.
inline Bytes AnswerWithVolume(std::uint8_t litres) { return LongFrameWith({0x04, 0x13, litres, 0x00, 0x00, 0x00, 0x02, 0x59, 0x65, 0x08}); }

// "2026-12-16 03:04:05 RX: 68 …", one frame a line, frame k holding k litres.
inline QByteArray LogOf(int frames) {
    QByteArray log;
    for (int k = 0; k < frames; ++k)
        log += QStringLiteral("2026-12-16 03:%1:%2 RX: ")
                   .arg(k / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(k % 60, 2, 10, QLatin1Char('0'))
                   .toLatin1() +
               HexText(AnswerWithVolume(static_cast<std::uint8_t>(k))).toLatin1() + "\n";
    return log;
}

class LogWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        Files().setPathAsker([this](const PathQuestion& question) {
            questions.push_back(question);
            return answer;
        });
    }

    FileCommands& Files() { return Child<FileCommands>(); }
    LogLoader& Loader() { return *form.findChild<LogLoader*>(); }
    QTableView& List() { return Child<QTableView>("frameListView"); }
    QWidget& ListPane() { return Child<QWidget>("frameList"); }
    QString ListCell(int row, int column) { return List().model()->index(row, column).data().toString(); }

    template <class Object> Object& Child() {
        auto* object = form.findChild<Object*>();
        if (!object) throw std::runtime_error("no such child");
        return *object;
    }
    using WindowTest::Child;

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QByteArray Read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Lets the event loop run until the load has ended; the bound only
    // keeps a broken load from hanging the suite.
    void WaitForLoad() {
        QElapsedTimer waited;
        waited.start();
        while (Loader().isLoading() && waited.elapsed() < 120'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(Loader().isLoading());
    }
    void Open(const QString& path) {
        form.openFile(path);
        WaitForLoad();
    }
    void Trigger(const char* action) { Child<QAction>(action).trigger(); }
    void SelectListRows(std::initializer_list<int> rows) {
        List().clearSelection();
        for (int row : rows)
            List().selectionModel()->select(List().model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QTemporaryDir folder;
    std::vector<PathQuestion> questions;
    QString answer;
};
