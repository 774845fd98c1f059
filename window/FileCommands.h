#pragma once
// The window's work with files and logs: open a file or take a drop, read it
// off the GUI thread into the list of frames (or, for one dump, into the dump
// box), and save the analysis or the list. The «Кадры» menu's Compare is
// FrameCompare's; the analyses kept here serve both.

#include "Analysis.h"
#include "FileDialogs.h"
#include "FrameList.h"
#include "Notice.h"
#include "PairChoice.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <memory>
#include <optional>

class FrameCompare;
class FrameListPane;
class LogLoader;
class QAction;
class RecentFiles;
class QMenuBar;
class QMimeData;
class QWidget;

class FileCommands : public QObject {
    Q_OBJECT
public:
    // analyseDump puts a dump into the dump box and runs «Анализ» on it;
    // dumpBoxText gives what the dump box holds.
    FileCommands(QWidget* window, FrameListPane* frameList, TNotifier notify,
                 std::function<void(const QString&)> analyseDump, std::function<QString()> dumpBoxText);

    void addMenus(QMenuBar* menuBar);
    void setPathAsker(TPathAsker asker) { askPath = std::move(asker); }
    void setPairAsker(TPairAsker asker);

    void openFile(const QString& path);
    // A dropped local file is opened, dropped text read as a file's would be.
    [[nodiscard]] static bool CanTake(const QMimeData& dropped);
    void take(const QMimeData& dropped);
    // Reads a text as a log, as a dropped text is read; name is what the list calls it.
    void readLog(const QString& text, const QString& name);

    // After each «Анализ»: what it gave, kept for saving and comparing.
    void analysed(std::shared_ptr<const report::Analysis> analysis);

    void saveAnalysis(const QString& path);
    void saveFrameList(const QString& path);
    // Two selected rows of the list, else the previous and the current analysis.
    void compare();

signals:
    // A log's frames fill the list.
    void listShown();

private:
    void askAndOpen();
    void askAndSaveAnalysis();
    void askAndSaveFrameList();
    void findFramesInDump();
    void quit();
    [[nodiscard]] QString ask(PathQuestion::Purpose purpose, const QString& title, const QString& filters);
    void rememberFolder(const QString& path);
    [[nodiscard]] bool somethingToSave(bool there, const QString& otherwise);
    void write(const QString& path, const QByteArray& bytes);

    void startLoading(const QString& name);
    void loaded(std::shared_ptr<const report::FrameList> frames, const std::optional<QString>& wholeText, qint64 cutLines);
    void loadFailed(const QString& message);
    void cancelLoading();
    void endLoading();

    QWidget* window;
    FrameListPane* frameList;
    LogLoader* loader;
    TNotifier notify;
    std::function<void(const QString&)> analyseDump;
    std::function<QString()> dumpBoxText;
    TPathAsker askPath;
    RecentFiles* recent = nullptr;

    QString loadingName;
    std::shared_ptr<const report::Analysis> lastAnalysis; // of the last «Анализ»
    FrameCompare* comparing;
};
