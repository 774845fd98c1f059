#include "BackgroundRead.h"

#include <exception>

namespace meterlink {

BackgroundRead::BackgroundRead(QObject* parent) : QObject(parent) {
    // Connected first, so a receiver of the outcome may start the next read.
    connect(this, &BackgroundRead::Finished, this, &BackgroundRead::Done);
    connect(this, &BackgroundRead::Failed, this, &BackgroundRead::Done);
}

BackgroundRead::~BackgroundRead() {
    cancel_ = true;
    if (thread_) thread_->wait();
}

bool BackgroundRead::Start(const ReadRequest& request) {
    if (running_) return false;
    if (thread_) thread_->wait(); // it has already reported; only its end is left
    cancel_ = false;
    running_ = true;
    thread_.reset(QThread::create([this, request] {
        QByteArrayList telegrams;
        try {
            ReadMeter(
                request, [&](const QByteArray& frame) { telegrams.append(frame); }, &cancel_,
                [this](const QString& step) { emit Progress(step); });
            emit Finished(telegrams);
        } catch (const std::exception& error) {
            emit Failed(QString::fromStdString(error.what()));
        }
    }));
    thread_->start();
    return true;
}

void BackgroundRead::Done() { running_ = false; }

} // namespace meterlink
