#pragma once
// A device read through another that stops at the next chunk once its flag
// is set, so that a reader inside an endless line (/dev/zero) or a long one
// notices a cancel without waiting for the line's end.

#include <QIODevice>

#include <atomic>
#include <memory>

class CancellableDevice : public QIODevice {
public:
    CancellableDevice(std::unique_ptr<QIODevice> inner, std::shared_ptr<const std::atomic_bool> cancelled);

    bool open(OpenMode mode) override;
    void close() override;
    [[nodiscard]] bool isSequential() const override { return inner_->isSequential(); }
    [[nodiscard]] qint64 size() const override { return inner_->size(); }

protected:
    // Fails (-1, "cancelled") once the flag is set.
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<QIODevice> inner_;
    std::shared_ptr<const std::atomic_bool> cancelled_;
};
