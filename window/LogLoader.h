#pragma once
// Reads a file or dropped text off the GUI thread: finds its frames, analyses
// each into the list, tells the progress as it goes, and hands the whole list
// over at the end, so the window stays responsive and a long log can be
// cancelled. The list is built once, in its compact form, and never copied.
//
// The window never waits for a reading thread: a cancelled one (or one whose
// loader is gone) stops at its next chunk of input and ends on its own, and
// what it finds after the cancel is dropped. One blocked in the system's read
// of a FIFO ends when the FIFO's writer writes or closes.

#include "FrameList.h"
#include "HexDump.h"

#include <QByteArray>
#include <QLocale>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QIODevice;
class QThread;

class LogLoader : public QObject {
    Q_OBJECT
public:
    // What the window learns once the whole input has been read.
    struct Ending {
        std::shared_ptr<const report::FrameList> frames;
        // The input's text when it is short enough to be one dump for the dump box.
        std::optional<QString> wholeText;
        qint64 cutLines = 0; // lines longer than report::DumpLimit, read only that far, as zorvik-decode --find reads them
    };

    explicit LogLoader(QObject* parent = nullptr);
    ~LogLoader() override;

    // Starts reading, after cancelling a load still running; name is what
    // messages call the input.
    void loadFile(const QString& path);
    void loadBytes(const QByteArray& bytes, const QString& name);
    // Stops the load; nothing more of it arrives.
    void cancel();
    [[nodiscard]] bool isLoading() const { return loading_; }

signals:
    void progress(qint64 done, qint64 total);
    void finished(const LogLoader::Ending& ending);
    void failed(const QString& message);
    // For tests: the thread that does the reading, once it has started.
    void readingIn(QThread* thread);

private:
    using Opener = std::function<std::unique_ptr<QIODevice>()>;
    // Where the reading threads hand their results over: the loader, for as
    // long as it lives.
    struct Outlet {
        std::mutex mutex;
        LogLoader* loader = nullptr;
    };
    // One load as the worker thread sees it.
    struct Job {
        Opener open;
        QString name;
        int load = 0;
        std::shared_ptr<std::atomic_bool> cancelled;
        std::shared_ptr<Outlet> outlet;
        QLocale locale; // the window's, read in its thread
    };

    void start(Opener open, const QString& name);
    // The worker thread's part; it touches the loader only through deliver.
    static void read(const Job& job);
    // Runs the step in the GUI thread later, unless the load has been
    // cancelled or the loader destroyed by then.
    static void deliver(const Job& job, std::function<void(LogLoader&)> step);
    void stopWorker();

    std::shared_ptr<Outlet> outlet_;
    std::shared_ptr<std::atomic_bool> cancelled_;
    int load_ = 0; // counts loads, so that a cancelled one's deliveries are dropped
    bool loading_ = false;
};
