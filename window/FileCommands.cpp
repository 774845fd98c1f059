/*
 * Turns opened files, drops and the dump box's text into a list of frames or a single analysis,
 * and saves either. Every source goes through startLoading and then the loader, whose signals end
 * the load in loaded or loadFailed; a cancel ends it in cancelLoading. All three call endLoading,
 * which settles whether the list pane stays in view. The commands that need a path ask for it
 * first and then call the same public methods that take a path directly. The last analysis arrives
 * through analysed and is kept for saving, while FrameCompare keeps its own pair.
 */
#include "FileCommands.h"

#include "Analysis.h"
#include "AnalysisError.h"
#include "DecodeOutput.h"
#include "FileTexts.h"
#include "FrameCompare.h"
#include "FrameListPane.h"
#include "LogLoader.h"
#include "RecentFiles.h"
#include "SavedAnalysis.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSaveFile>
#include <QUrl>

#include <memory>
#include <string>
#include <utility>

namespace {

namespace text = report::window_text;

// Only the part after the last dot counts, in either case: "log.old.JSONL" is JSON Lines. Any
// other name, also one without a suffix, gets TSV from saveFrameList.
bool IsJsonLines(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"jsonl" || suffix == u"json";
}

// The first local file wins and further ones are ignored; links to anything but local files are
// passed over.
std::optional<QString> LocalFile(const QMimeData& dropped) {
    for (const QUrl& url : dropped.urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return std::nullopt;
}

// A text that reads as one non-empty hex dump, whatever the frame says.
bool IsOneDump(const QString& text) {
    // A parse error here is an answer, not a failure: the text is no dump, and loaded goes on to
    // its next choice.
    try {
        return report::ParseHexDump(text).count > 0;
    } catch (const report::AnalysisError&) {
        return false;
    }
}

} // namespace

// FrameCompare gets the member notify, because the parameter notifier has been moved from by then.
// Members are initialised in the order of their declaration, so notify has to stay declared before
// comparing.
FileCommands::FileCommands(QWidget* parent, FrameListPane* list, TNotifier notifier,
                           std::function<void(const QString&)> analyse, std::function<QString()> dump)
    : QObject(parent), window(parent), frameList(list), loader(new LogLoader(this)), notify(std::move(notifier)),
      analyseDump(std::move(analyse)), dumpBoxText(std::move(dump)), comparing(new FrameCompare(parent, list, notify)) {
    askPath = [this](const PathQuestion& question) { return AskPathInDialog(this->window, question); };
    connect(loader, &LogLoader::progress, frameList, &FrameListPane::setProgress);
    connect(loader, &LogLoader::finished, this,
            [this](const LogLoader::Ending& ending) { loaded(ending.frames, ending.wholeText, ending.cutLines); });
    connect(loader, &LogLoader::failed, this, &FileCommands::loadFailed);
    connect(frameList, &FrameListPane::cancelRequested, this, &FileCommands::cancelLoading);
}

void FileCommands::addMenus(QMenuBar* menuBar) {
    struct Command {
        QMenu* menu;
        const QString& caption;
        QKeySequence keys;
        void (FileCommands::*run)();
        const char* name;
    };
    QMenu* files = menuBar->addMenu(text::FileMenu);
    QMenu* frames = menuBar->addMenu(text::FramesMenu);
    // Ctrl+Q spelled out: Windows has no standard key for quitting.
    const Command commands[] = {
        {files, text::OpenCommand, QKeySequence::Open, &FileCommands::askAndOpen, "openFile"},
        {files, text::SaveAnalysisCommand, QKeySequence::Save, &FileCommands::askAndSaveAnalysis, "saveAnalysis"},
        {files, text::SaveListCommand, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         &FileCommands::askAndSaveFrameList, "saveFrameList"},
        {files, text::QuitCommand, QKeySequence(Qt::CTRL | Qt::Key_Q), &FileCommands::quit, "quit"},
        {frames, text::FindFramesCommand, QKeySequence(Qt::CTRL | Qt::Key_L), &FileCommands::findFramesInDump,
         "findFrames"},
        {frames, text::CompareCommand, QKeySequence(Qt::CTRL | Qt::Key_D), &FileCommands::compare, "compareFrames"},
    };
    for (const Command& command : commands) {
        QAction* action = command.menu->addAction(command.caption);
        action->setObjectName(QString::fromLatin1(command.name));
        action->setShortcut(command.keys);
        // The window's own shortcuts, also while a list or a box has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
        connect(action, &QAction::triggered, this, command.run);
    }
    // The files opened last stand between saving and «Выход», set apart.
    QAction* quitAction = files->actions().constLast();
    auto* recentMenu = new QMenu(text::RecentMenu, files);
    // Each insertion lands directly before quitAction, so the menu ends up as open, the two saves,
    // separator, recent files, separator, quit. This relies on quit being the last File entry in
    // the table above.
    files->insertSeparator(quitAction);
    files->insertMenu(quitAction, recentMenu);
    files->insertSeparator(quitAction);
    recent = new RecentFiles(recentMenu, [this](const QString& path) { openFile(path); });
}

// Only reads the remembered folder. It is stored once a path is really used, in openFile and the
// save methods, so a cancelled dialog leaves it unchanged.
QString FileCommands::ask(PathQuestion::Purpose purpose, const QString& title, const QString& filters) {
    const std::unique_ptr<QSettings> settings = WindowSettings();
    return askPath({purpose, title, filters, settings->value(FolderKey).toString()});
}

// Keeps the directory without the file name: "/logs/day.txt" stores "/logs".
void FileCommands::rememberFolder(const QString& path) {
    WindowSettings()->setValue(FolderKey, QFileInfo(path).absolutePath());
}

void FileCommands::askAndOpen() {
    const QString path = ask(PathQuestion::Purpose::Open, text::OpenTitle, text::OpenFilters);
    if (!path.isEmpty()) openFile(path);
}

void FileCommands::askAndSaveAnalysis() {
    if (!somethingToSave(lastAnalysis != nullptr, text::NothingAnalysed)) return;
    const QString path = ask(PathQuestion::Purpose::Save, text::SaveAnalysisTitle, text::AnalysisFilters);
    if (!path.isEmpty()) saveAnalysis(path);
}

void FileCommands::askAndSaveFrameList() {
    if (!somethingToSave(frameList->hasFrames(), text::NoList)) return;
    const QString path = ask(PathQuestion::Purpose::Save, text::SaveListTitle, text::ListFilters);
    if (!path.isEmpty()) saveFrameList(path);
}

void FileCommands::quit() { window->close(); }

// The box's text takes the same route as a file, so when it holds a single dump, the outcome is an
// analysis and not a list.
void FileCommands::findFramesInDump() { readLog(dumpBoxText(), text::DumpBoxText); }

// The folder and the recent entry are recorded before reading starts, so they stay even if the
// load fails. The recent files exist only after addMenus, hence the null check. startLoading
// precedes the loader so that loadingName and the pane are ready when its signals arrive.
void FileCommands::openFile(const QString& path) {
    rememberFolder(path);
    if (recent) recent->add(path);
    startLoading(QFileInfo(path).fileName());
    loader->loadFile(path);
}

bool FileCommands::CanTake(const QMimeData& dropped) { return LocalFile(dropped) || dropped.hasText(); }

void FileCommands::take(const QMimeData& dropped) {
    // The file is tried before the text, because a dropped file can carry its path as text too,
    // and that path would otherwise be read as a log.
    if (const std::optional<QString> path = LocalFile(dropped)) return openFile(*path);
    readLog(dropped.text(), text::DroppedText);
}

void FileCommands::readLog(const QString& text, const QString& name) {
    startLoading(name);
    loader->loadBytes(text.toUtf8(), name);
}

// The name is kept because the loader's signals don't bring it back; loaded needs it for the
// list's title and its messages.
void FileCommands::startLoading(const QString& name) {
    loadingName = name;
    frameList->startLoading(name);
    frameList->show();
}

// Many frames become the list; one dump or one frame goes into the dump box.
// Until then, what the window showed stays.
void FileCommands::loaded(std::shared_ptr<const report::FrameList> frames, const std::optional<QString>& wholeText,
                          qint64 cutLines) {
    // Comes first because it hides a pane without frames; the branch for many frames shows the
    // pane again once it has filled it.
    endLoading();
    if (cutLines > 0) notify({Notice::Kind::Warning, text::LinesCut(loadingName, cutLines, report::DumpLimit)});
    if (frames->size() > 1) {
        frameList->showFrames(loadingName, std::move(frames));
        frameList->show();
        emit listShown();
        return;
    }
    // The whole text is tried before the found frame, so a lone dump reaches the box as it was
    // written, and even one in which no frame was found gets analysed. A log with a single frame
    // among other words fails this test, and the next line passes on just that frame's hex.
    if (wholeText && IsOneDump(*wholeText)) return analyseDump(*wholeText);
    if (frames->size() == 1) return analyseDump(report::FrameHex((*frames)[0].Bytes()));
    notify({Notice::Kind::Error, report::ErrorBoxText(text::NoFrames(loadingName))});
}

void FileCommands::loadFailed(const QString& message) {
    endLoading();
    notify({Notice::Kind::Error, report::ErrorBoxText(message)});
}

// Ends the load in the window at once, without waiting for a signal from the loader.
void FileCommands::cancelLoading() {
    loader->cancel();
    endLoading();
}

// An earlier list comes through a failed or cancelled load and stays in view; with no frames to
// show, the pane that startLoading opened is hidden again.
void FileCommands::endLoading() {
    frameList->stopLoading();
    frameList->setVisible(frameList->hasFrames());
}

void FileCommands::setPairAsker(TPairAsker asker) { comparing->setPairAsker(std::move(asker)); }

void FileCommands::compare() { comparing->compare(); }

void FileCommands::analysed(std::shared_ptr<const report::Analysis> analysis) {
    // Has to run before the move below: afterwards the pointer would be null, and FrameCompare
    // dereferences it.
    comparing->analysed(analysis);
    lastAnalysis = std::move(analysis);
}

// Says so when there is nothing, before the user picks a file in vain.
bool FileCommands::somethingToSave(bool there, const QString& otherwise) {
    if (!there) notify({Notice::Kind::Error, report::ErrorBoxText(otherwise)});
    return there;
}

void FileCommands::saveAnalysis(const QString& path) {
    // Checked again although askAndSaveAnalysis has done so, because this method is public and
    // lastAnalysis is dereferenced below.
    if (!somethingToSave(lastAnalysis != nullptr, text::NothingAnalysed)) return;
    // The suffix alone chooses the format. An unknown one ends here, before the folder is
    // remembered or a file is touched.
    const std::optional<SavedFormat> format = SavedFormatOf(path);
    if (!format)
        return notify({Notice::Kind::Error, report::ErrorBoxText(text::UnknownSuffix(QFileInfo(path).fileName()))});
    rememberFolder(path);
    write(path, SavedAnalysis(*lastAnalysis, *format));
}

void FileCommands::saveFrameList(const QString& path) {
    if (!somethingToSave(frameList->hasFrames(), text::NoList)) return;
    rememberFolder(path);
    const report::FrameList& frames = *frameList->frames();
    // Both formats are built whole in memory, since write replaces the file in one go and cannot
    // append.
    if (IsJsonLines(path)) {
        std::string json;
        for (qsizetype row = 0; row < frames.size(); ++row) report::AppendFrameListJson(json, frames[row]);
        return write(path, QByteArray::fromStdString(json));
    }
    QString tsv = report::FrameListTsvHeading();
    for (qsizetype row = 0; row < frames.size(); ++row) tsv += report::FrameListTsvRow(frames[row]);
    write(path, tsv.toUtf8());
}

// All or nothing: a failed write leaves a file that was there as it was.
void FileCommands::write(const QString& path, const QByteArray& bytes) {
    if (const std::optional<QString> failure = SaveWhole(path, bytes)) notify({Notice::Kind::Error, *failure});
}
