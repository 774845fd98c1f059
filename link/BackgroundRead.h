#pragma once
// A read of a meter on a thread of its own, so that the window never waits
// for the line. Progress, the telegrams and the outcome come back as signals
// in the thread that owns this object; Cancel() ends the wait within moments.

#include "Endpoint.h"

#include <QByteArrayList>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace meterlink {

class BackgroundRead : public QObject {
    Q_OBJECT
public:
    explicit BackgroundRead(QObject* parent = nullptr);
    ~BackgroundRead() override; // cancels a running read and waits for its thread

    // Starts a read; refused (false) while one is running.
    bool Start(const ReadRequest& request);
    void Cancel() { cancel_ = true; }
    [[nodiscard]] bool Running() const { return running_; }

signals:
    void Progress(const QString& step);
    void Finished(const QByteArrayList& telegrams);
    void Failed(const QString& message);

private:
    void Done();

    std::unique_ptr<QThread> thread_;
    std::atomic<bool> cancel_ = false;
    bool running_ = false;
};

} // namespace meterlink
