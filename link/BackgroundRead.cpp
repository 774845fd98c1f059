/*
 * Runs a read, a scan or a secondary search on a worker thread and reports by signals. Start,
 * StartScan and StartSearch wrap their work in a lambda for Launch, which takes one at a time. The
 * worker emits, and receivers in the owner's thread are called through its event loop; Done clears
 * running_ there, so a new start is refused until that loop has delivered the outcome. cancel_ is
 * shared by both threads and therefore atomic.
 */
#include "BackgroundRead.h"

#include "SecondarySearch.h"

#include <exception>

namespace meterlink {

BackgroundRead::BackgroundRead(QObject* parent) : QObject(parent) {
    // A signal queued to another thread copies its arguments, so FoundMeter must be known to the
    // meta-type system.
    qRegisterMetaType<FoundMeter>();
    // Connected first, so a receiver of the outcome may start the next read.
    connect(this, &BackgroundRead::Finished, this, &BackgroundRead::Done);
    connect(this, &BackgroundRead::Failed, this, &BackgroundRead::Done);
}

BackgroundRead::~BackgroundRead() {
    cancel_ = true;
    // The worker's lambda uses this object, so the thread must have ended before the members go.
    if (thread_) thread_->wait();
}

bool BackgroundRead::Start(const ReadRequest& request) {
    return Launch([this, request] {
        // Handed over only with Finished: a read that fails at its third telegram reports Failed
        // and drops the first two.
        QByteArrayList telegrams;
        ReadMeter(
            request, [&](const QByteArray& frame) { telegrams.append(frame); }, &cancel_,
            [this](const QString& step) { emit Progress(step); });
        return telegrams;
    });
}

bool BackgroundRead::StartScan(const ReadRequest& request, int first, int last) {
    return Launch([this, request, first, last] {
        const std::unique_ptr<Transport> transport = OpenFor(request, &cancel_);
        MeterLink link(*transport, request.timing, request.retries, &cancel_,
                       [this](const QString& step) { emit Progress(step); });
        link.Scan(first, last, [this](const ScanHit& hit) { emit AddressAnswered(hit.address, hit.collision); });
        return QByteArrayList{};
    });
}

bool BackgroundRead::StartSearch(const ReadRequest& request, const SecondaryId& mask) {
    return Launch([this, request, mask] {
        const std::unique_ptr<Transport> transport = OpenFor(request, &cancel_);
        MeterLink link(*transport, request.timing, request.retries, &cancel_,
                       [this](const QString& step) { emit Progress(step); });
        (void)SearchSecondary(link, mask, [this](const FoundMeter& meter) { emit MeterFound(meter); });
        return QByteArrayList{};
    });
}

bool BackgroundRead::Launch(std::function<QByteArrayList()> work) {
    if (running_) return false;
    if (thread_) thread_->wait(); // it has already reported; only its end is left
    // A flag left by an earlier Cancel() would end the new work at once.
    cancel_ = false;
    running_ = true;
    thread_.reset(QThread::create([this, work = std::move(work)] {
        // An exception leaving the thread's function would end the program.
        try {
            emit Finished(work());
        } catch (const std::exception& error) {
            emit Failed(QString::fromStdString(error.what()));
        }
    }));
    thread_->start();
    return true;
}

void BackgroundRead::Done() { running_ = false; }

} // namespace meterlink
