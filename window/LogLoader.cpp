/*
 * Reads an input on a worker thread and posts the outcome to the loader's own thread. Each load
 * gets a number, a cancel flag and a Job with copies of what the worker needs; read() cuts the
 * device's bytes into lines, feeds them to the finder and collects the analysed frames. All it
 * reports goes through deliver(), which queues a step that runs only while the load's number is
 * still current. The shared Outlet outlives the loader, so a worker still running after the
 * loader's destruction finds a null pointer there and posts nothing.
 */
#include "LogLoader.h"

#include "CancellableDevice.h"
#include "FileTexts.h"
#include "FrameFinder.h"
#include "HexDump.h"
#include "LineReader.h"
#include "Utf8Text.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <exception>

namespace {

namespace text = report::window_text;

// The progress goes to the window this often, so that its bar moves smoothly.
constexpr qint64 ProgressMilliseconds = 50;

// Opens and owns the buffer's bytes.
class OwnedBuffer : public QBuffer {
public:
    // QBuffer keeps a pointer to the array, not a copy, so it is given the member, which lives as
    // long as the device; this happens in the body, when bytes_ is already constructed.
    explicit OwnedBuffer(QByteArray bytes) : bytes_(std::move(bytes)) { setBuffer(&bytes_); }

private:
    QByteArray bytes_;
};

} // namespace

LogLoader::LogLoader(QObject* parent) : QObject(parent), outlet_(std::make_shared<Outlet>()) { outlet_->loader = this; }

LogLoader::~LogLoader() {
    stopWorker();
    // The mutex waits out a deliver() that is just posting, so the loader cannot vanish between
    // the null check there and invokeMethod.
    const std::lock_guard lock(outlet_->mutex);
    outlet_->loader = nullptr;
}

void LogLoader::loadFile(const QString& path) {
    start([path]() -> std::unique_ptr<QIODevice> { return std::make_unique<QFile>(path); },
          QFileInfo(path).fileName());
}

void LogLoader::loadBytes(const QByteArray& bytes, const QString& name) {
    start([bytes]() -> std::unique_ptr<QIODevice> { return std::make_unique<OwnedBuffer>(bytes); }, name);
}

void LogLoader::cancel() {
    stopWorker();
    loading_ = false;
}

void LogLoader::stopWorker() {
    // The new number makes steps already queued stale; the flag makes the worker itself stop.
    ++load_;
    if (cancelled_) cancelled_->store(true);
}

void LogLoader::start(Opener open, const QString& name) {
    stopWorker();
    cancelled_ = std::make_shared<std::atomic_bool>(false);
    loading_ = true;
    // stopWorker() has just raised load_, so the job carries the number that deliver() will
    // compare.
    Job job{std::move(open), name, load_, cancelled_, outlet_, QLocale()};
    QThread* const worker = QThread::create([job = std::move(job)] { read(job); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void LogLoader::deliver(const Job& job, std::function<void(LogLoader&)> step) {
    const std::lock_guard lock(job.outlet->mutex);
    LogLoader* const loader = job.outlet->loader;
    if (!loader) return;
    QMetaObject::invokeMethod(
        loader,
        [loader, load = job.load, step = std::move(step)] {
            // Compared in the loader's thread, where load_ is also changed, so the counter needs
            // no lock.
            if (load == loader->load_) step(*loader);
        },
        Qt::QueuedConnection);
}

// The worker thread's part: only the device, the finder and the analyses of
// the frames, which share nothing with the window.
void LogLoader::read(const Job& job) {
    const QString& name = job.name;
    QThread* const thread = QThread::currentThread();
    deliver(job, [thread](LogLoader& loader) { emit loader.readingIn(thread); });
    const auto fail = [&job](const QString& message) {
        deliver(job, [message](LogLoader& loader) {
            loader.loading_ = false;
            emit loader.failed(message);
        });
    };
    const std::unique_ptr<QIODevice> device = std::make_unique<CancellableDevice>(job.open(), job.cancelled);
    if (!device->open(QIODevice::ReadOnly))
        return fail(text::CannotOpen(name, device->errorString()));
    const qint64 total = device->size();

    auto frames = std::make_shared<report::FrameList>();
    report::FrameFinder finder([&frames, &job](report::FoundFrame&& frame) { frames->Add(std::move(frame), job.locale); });
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    qint64 done = 0;
    const auto tellProgress = [&] {
        deliver(job, [done, total](LogLoader& loader) { emit loader.progress(done, total); });
        sinceProgress.restart();
    };

    Ending ending;
    QByteArray head; // the input's first bytes, while they may be one dump
    bool headIsWhole = true;
    try {
        report::Utf8Text text(*device);
        report::LineReader reader(text, report::DumpLimit);
        while (const std::optional<report::LineReader::Line> line = reader.Next()) {
            if (job.cancelled->load()) return;
            if (line->tooLong) ++ending.cutLines;
            if (headIsWhole) {
                // Once a line is cut or the limit is reached this stays false, and the text
                // gathered so far is never handed over.
                headIsWhole = !line->tooLong && head.size() + line->bytes.size() < report::PasteLimit;
                if (headIsWhole) (line->number > 1 ? head.append('\n') : head).append(line->bytes);
            }
            finder.AddLine(line->bytes, line->number, line->offset);
            done = line->offset + line->bytes.size();
            if (sinceProgress.elapsed() >= ProgressMilliseconds) tellProgress();
        }
    } catch (const std::exception& error) {
        return fail(text::ReadingBroken(name, QString::fromUtf8(error.what())));
    }
    finder.Finish();
    // The last line's end may not be counted in done, so the final progress is set to the full
    // size.
    done = total;
    tellProgress();
    if (headIsWhole) ending.wholeText = QString::fromUtf8(head);
    ending.frames = std::move(frames);
    deliver(job, [ending = std::move(ending)](LogLoader& loader) {
        loader.loading_ = false;
        emit loader.finished(ending);
    });
}
