#include "LogLoader.h"

#include "FileTexts.h"
#include "FrameFinder.h"
#include "HexDump.h"
#include "LineReader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <exception>

namespace {

namespace text = report::window_text;

// A batch goes to the window at this many frames or after this long,
// whichever comes first, so the list and the progress move smoothly.
constexpr qsizetype BatchFrames = 2048;
constexpr qint64 BatchMilliseconds = 50;

// Opens and owns the buffer's bytes.
class OwnedBuffer : public QBuffer {
public:
    explicit OwnedBuffer(QByteArray bytes) : bytes_(std::move(bytes)) { setBuffer(&bytes_); }

private:
    QByteArray bytes_;
};

} // namespace

LogLoader::LogLoader(QObject* parent) : QObject(parent) {}

LogLoader::~LogLoader() { stopWorker(); }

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
    ++load_;
    if (cancelled_) cancelled_->store(true);
    if (worker_) worker_->wait();
    worker_.reset();
}

void LogLoader::start(Opener open, const QString& name) {
    stopWorker();
    cancelled_ = std::make_shared<std::atomic_bool>(false);
    loading_ = true;
    Job job{std::move(open), name, load_, cancelled_, QLocale()};
    worker_.reset(QThread::create([this, job = std::move(job)] { read(job); }));
    worker_->start();
}

void LogLoader::deliver(int load, std::function<void()> step) {
    QMetaObject::invokeMethod(
        this,
        [this, load, step = std::move(step)] {
            if (load == load_) step();
        },
        Qt::QueuedConnection);
}

// The worker thread's part: only the device, the finder and the analyses of
// the frames, which share nothing with the window.
void LogLoader::read(const Job& job) {
    const int load = job.load;
    const QString& name = job.name;
    QThread* const thread = QThread::currentThread();
    deliver(load, [this, thread] { emit readingIn(thread); });
    const auto fail = [this, load](const QString& message) {
        deliver(load, [this, message] {
            loading_ = false;
            emit failed(message);
        });
    };
    const std::unique_ptr<QIODevice> device = job.open();
    if (!device->open(QIODevice::ReadOnly))
        return fail(text::CannotOpen(name, device->errorString()));
    const qint64 total = device->size();

    QList<report::FrameListEntry> batch;
    report::FrameFinder finder([&batch, &job](report::FoundFrame&& frame) {
        batch.append(report::ListEntry(std::move(frame), job.locale));
    });
    QElapsedTimer sinceBatch;
    sinceBatch.start();
    qint64 done = 0;
    const auto handOver = [&] {
        deliver(load, [this, frames = std::move(batch), done, total] {
            emit framesFound(frames);
            emit progress(done, total);
        });
        batch = {};
        sinceBatch.restart();
    };

    Ending ending;
    QByteArray head; // the input's first bytes, while they may be one dump
    bool headIsWhole = true;
    try {
        report::LineReader reader(*device, LineLimit);
        while (const std::optional<report::LineReader::Line> line = reader.Next()) {
            if (job.cancelled->load()) return;
            if (line->tooLong) ++ending.cutLines;
            if (headIsWhole) {
                headIsWhole = !line->tooLong && head.size() + line->bytes.size() < report::PasteLimit;
                if (headIsWhole) (line->number > 1 ? head.append('\n') : head).append(line->bytes);
            }
            finder.AddLine(line->bytes, line->number, line->offset);
            done = line->offset + line->bytes.size();
            if (batch.size() >= BatchFrames || sinceBatch.elapsed() >= BatchMilliseconds) handOver();
        }
    } catch (const std::exception& error) {
        return fail(text::ReadingBroken(name, QString::fromUtf8(error.what())));
    }
    finder.Finish();
    done = total;
    handOver();
    if (headIsWhole) ending.wholeText = QString::fromUtf8(head);
    deliver(load, [this, ending] {
        loading_ = false;
        emit finished(ending);
    });
}
