/*
 * Wraps a transport it owns and passes each call on to it, showing the bytes of writes and reads
 * to a callback on the way. Both the wrapped transport and the callback must be set, as neither is
 * tested before use.
 */
#pragma once
// A transport whose every byte, sent and received, is also told to a tap:
// zorvik-read's --monitor.

#include "Transport.h"

#include <functional>
#include <memory>

namespace meterlink {

enum class Direction { Sent, Received };
using LineTap = std::function<void(Direction, const QByteArray&)>;

class TappedTransport final : public Transport {
public:
    TappedTransport(std::unique_ptr<Transport> line, LineTap tap) : line_(std::move(line)), tap_(std::move(tap)) {}

    void Write(const QByteArray& bytes) override {
        // Told before the write, so the tap has the request even if the line then throws.
        tap_(Direction::Sent, bytes);
        line_->Write(bytes);
    }
    QByteArray Read(qsizetype maxBytes, QDeadlineTimer deadline) override {
        QByteArray bytes = line_->Read(maxBytes, deadline);
        // A read that timed out brings no bytes and is not reported.
        if (!bytes.isEmpty()) tap_(Direction::Received, bytes);
        return bytes;
    }
    void Close() override { line_->Close(); }
    [[nodiscard]] QString Name() const override { return line_->Name(); }
    [[nodiscard]] QStringList Warnings() const override { return line_->Warnings(); }

private:
    std::unique_ptr<Transport> line_;
    LineTap tap_;
};

} // namespace meterlink
