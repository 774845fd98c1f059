#include "LineReader.h"

#include <algorithm>
#include <cstring>

namespace report {
namespace {

// How much is asked of the device at once: large enough that a pipe's
// writer is rarely waited on, small beside any limit.
constexpr qsizetype ChunkSize = 64 * 1024;

[[noreturn]] void Failed(const QIODevice& device) { throw ReadError(device.errorString().toStdString()); }

} // namespace

LineReader::LineReader(QIODevice& device, qsizetype limit) : device_(device), limit_(limit) {}

std::optional<LineReader::Line> LineReader::Next() {
    if (skipping_) SkipRestOfLine();
    for (;;) {
        const qsizetype from = start_ + scanned_;
        if (const auto* lf = static_cast<const char*>(
                std::memchr(buffer_.constData() + from, '\n', static_cast<std::size_t>(buffer_.size() - from)))) {
            const qsizetype end = lf - buffer_.constData();
            return Take(end, end + 1);
        }
        scanned_ = buffer_.size() - start_;
        // Past the limit by more than a CR: too long whatever comes next.
        if (scanned_ > limit_ + 1) {
            skipping_ = true;
            return Take(buffer_.size(), buffer_.size());
        }
        if (!ReadChunk()) {
            if (start_ == buffer_.size()) return std::nullopt;
            return Take(buffer_.size(), buffer_.size());
        }
    }
}

// Makes room, then appends what the device gives; false once it has ended.
bool LineReader::ReadChunk() {
    if (ended_) return false;
    buffer_.remove(0, start_);
    consumed_ += start_;
    start_ = 0;
    const qsizetype had = buffer_.size();
    buffer_.resize(had + ChunkSize);
    const qint64 got = device_.read(buffer_.data() + had, ChunkSize);
    buffer_.resize(had + std::max<qint64>(got, 0));
    if (got < 0) Failed(device_);
    ended_ = got == 0;
    return !ended_;
}

// Hands out the bytes from start_ to end and goes on at next.
LineReader::Line LineReader::Take(qsizetype end, qsizetype next) {
    qsizetype length = end - start_;
    if (length > 0 && buffer_[end - 1] == '\r') --length;
    Line line{QByteArrayView(buffer_.constData() + start_, std::min(length, limit_)), ++lineNumber_,
              consumed_ + start_, length > limit_};
    start_ = next;
    scanned_ = 0;
    return line;
}

// Drops the bytes up to and including the next LF, a chunk at a time.
void LineReader::SkipRestOfLine() {
    skipping_ = false;
    for (;;) {
        if (const auto* lf = static_cast<const char*>(std::memchr(
                buffer_.constData() + start_, '\n', static_cast<std::size_t>(buffer_.size() - start_)))) {
            start_ = lf - buffer_.constData() + 1;
            return;
        }
        start_ = buffer_.size();
        if (!ReadChunk()) return;
    }
}

WholeInput ReadWhole(QIODevice& device, qsizetype limit) {
    WholeInput input;
    for (;;) {
        const qsizetype had = input.bytes.size();
        const qsizetype wanted = std::min(ChunkSize, limit + 1 - had);
        input.bytes.resize(had + wanted);
        const qint64 got = device.read(input.bytes.data() + had, wanted);
        input.bytes.resize(had + std::max<qint64>(got, 0));
        if (got < 0) Failed(device);
        if (input.bytes.size() > limit) return {QByteArray(), true};
        if (got == 0) return input;
    }
}

} // namespace report
