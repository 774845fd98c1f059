#pragma once
// A read of a meter on a thread of its own, so that the window never waits
// for the line. Progress, the telegrams and the outcome come back as signals
// in the thread that owns this object; Cancel() ends the wait within moments.

#include "Endpoint.h"
#include "FoundMeter.h"

#include <QByteArrayList>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace meterlink {

class BackgroundRead : public QObject {
    Q_OBJECT
public:
    explicit BackgroundRead(QObject* parent = nullptr);
    ~BackgroundRead() override; // cancels a running read and waits for its thread

    // Starts a read; refused (false) while one is running.
    bool Start(const ReadRequest& request);
    // A scan of primary addresses, or a secondary search: each meter comes
    // as Found when it answers; Finished, with no telegrams, at the end.
    bool StartScan(const ReadRequest& request, int first, int last);
    bool StartSearch(const ReadRequest& request, const SecondaryId& mask);
    void Cancel() { cancel_ = true; }
    [[nodiscard]] bool Running() const { return running_; }

signals:
    void Progress(const QString& step);
    void AddressAnswered(int address, bool collision);   // in a scan
    void MeterFound(const meterlink::FoundMeter& meter); // in a search
    void Finished(const QByteArrayList& telegrams);
    void Failed(const QString& message);

private:
    // Runs the work on a thread of its own, its outcome told by signals.
    bool Launch(std::function<QByteArrayList()> work);
    void Done();

    std::unique_ptr<QThread> thread_;
    std::atomic<bool> cancel_ = false;
    bool running_ = false;
};

} // namespace meterlink

Q_DECLARE_METATYPE(meterlink::FoundMeter)
