/*
 * Forwards reads to an owned inner device, checking a shared flag before each one so that whoever
 * else holds the flag can stop the reader.
 */
#include "CancellableDevice.h"

CancellableDevice::CancellableDevice(std::unique_ptr<QIODevice> inner, std::shared_ptr<const std::atomic_bool> cancelled)
    : inner_(std::move(inner)), cancelled_(std::move(cancelled)) {}

bool CancellableDevice::open(OpenMode mode) {
    if (!inner_->open(mode)) {
        setErrorString(inner_->errorString());
        return false;
    }
    // Unbuffered: each chunk the reader asks for is one look at the flag.
    return QIODevice::open(mode | Unbuffered);
}

void CancellableDevice::close() {
    inner_->close();
    QIODevice::close();
}

qint64 CancellableDevice::readData(char* data, qint64 maxSize) {
    if (cancelled_->load()) {
        setErrorString(QStringLiteral("cancelled"));
        return -1;
    }
    // A read already under way here runs to its end; the flag is looked at again on the next call.
    const qint64 got = inner_->read(data, maxSize);
    if (got < 0) setErrorString(inner_->errorString());
    return got;
}
