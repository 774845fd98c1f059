/*
 * Hands out the bytes of another device, turned from UTF-16 into UTF-8 when the first two are a
 * byte-order mark. The first readData() has ReadStart() look for the mark; two bytes that are no
 * mark wait in pending_ and go out first. After them plain input is read straight into the
 * caller's buffer, while UTF-16 passes through ReadMore() and pending_.
 */
#include "Utf8Text.h"

#include <algorithm>
#include <cstring>

namespace report {
namespace {

constexpr qsizetype MarkSize = 2;

} // namespace

Utf8Text::Utf8Text(QIODevice& input) : input_(input) { QIODevice::open(ReadOnly | Unbuffered); }

bool Utf8Text::ReadStart() {
    started_ = true;
    // A pipe may give the mark's two bytes one at a time.
    while (pending_.size() < MarkSize) {
        char byte = 0;
        const qint64 got = input_.read(&byte, 1);
        if (got < 0) return false;
        // An input of fewer than two bytes has no mark; a byte already read stays in pending_ and
        // is handed out as it is.
        if (got == 0) return true;
        pending_.append(byte);
    }
    if (pending_ == "\xFF\xFE") utf16_.emplace(QStringConverter::Utf16LE);
    else if (pending_ == "\xFE\xFF") utf16_.emplace(QStringConverter::Utf16BE);
    if (utf16_) pending_.clear();
    return true;
}

qint64 Utf8Text::ReadMore(qint64 maxSize) {
    QByteArray chunk(static_cast<qsizetype>(maxSize), Qt::Uninitialized);
    const qint64 got = input_.read(chunk.data(), maxSize);
    if (got <= 0) return got;
    chunk.truncate(static_cast<qsizetype>(got));
    pending_ = utf16_ ? QString((*utf16_)(chunk)).toUtf8() : chunk;
    return got;
}

qint64 Utf8Text::Failed() {
    setErrorString(input_.errorString());
    return -1;
}

qint64 Utf8Text::readData(char* data, qint64 maxSize) {
    if (!started_ && !ReadStart()) return Failed();
    if (!utf16_ && pending_.isEmpty()) {
        const qint64 got = input_.read(data, maxSize);
        return got < 0 ? Failed() : got;
    }
    // A converted chunk may be empty: half a character, kept by the decoder.
    while (pending_.isEmpty()) {
        const qint64 got = ReadMore(maxSize);
        if (got < 0) return Failed();
        if (got == 0) return 0;
    }
    // Converted text can outgrow the buffer: a two-byte UTF-16 unit may become three bytes of
    // UTF-8. The rest waits in pending_ for the next call.
    const qint64 count = std::min<qint64>(maxSize, pending_.size());
    std::memcpy(data, pending_.constData(), static_cast<std::size_t>(count));
    pending_.remove(0, static_cast<qsizetype>(count));
    return count;
}

} // namespace report
