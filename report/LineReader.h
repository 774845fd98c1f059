#pragma once
// Reading text input byte for byte, the same way from a file, a pipe, a FIFO,
// a character device or standard input.
//
// Whatever the bytes are (NULs, invalid UTF-8, UTF-16), a line ends at LF and
// nowhere else; a CR that ends a line (CR LF) is dropped, a CR inside a line
// stays in it (the hex dump reads it as a blank). Input is taken in chunks until the device
// reports its end, never by asking "at end?" first, which a pipe answers
// "yes" before its first byte has arrived.
//
// Memory is bounded by the limit, not by the input: a line or a dump longer
// than the limit is refused, and its remaining bytes are skipped (lines) or
// not read at all (a whole dump).
//
// The device must block until it has data or has ended, as QFile and QBuffer
// do; a socket or a QProcess does not.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

#include <optional>
#include <stdexcept>

namespace report {

// The device failed while being read; what() is the device's error text in UTF-8.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LineReader {
public:
    struct Line {
        QByteArrayView bytes; // without its line end; valid until the next call of Next
        qint64 number = 0;    // 1-based, counted within this device
        qint64 offset = 0;    // of the line's first byte, from the start of the device
        bool tooLong = false; // more than the limit: bytes holds only the first `limit` of them
    };

    LineReader(QIODevice& device, qsizetype limit);

    // The next line, or nothing once the input has ended. The last line need
    // not end in LF. Throws ReadError when the device fails.
    [[nodiscard]] std::optional<Line> Next();

private:
    bool ReadChunk();
    Line Take(qsizetype end, qsizetype next);
    void SkipRestOfLine();

    QIODevice& device_;
    qsizetype limit_;
    QByteArray buffer_;
    qsizetype start_ = 0;  // first byte of buffer_ not yet handed out
    qsizetype scanned_ = 0; // bytes from start_ known to hold no LF
    qint64 consumed_ = 0;  // bytes of the device before buffer_'s first
    qint64 lineNumber_ = 0;
    bool ended_ = false;
    bool skipping_ = false; // the line handed out last was too long; its rest is still to come
};

// A whole input as one dump: at most `limit` bytes. Reading stops at the
// first byte past the limit, so the result is nothing but `tooLong`.
struct WholeInput {
    QByteArray bytes;
    bool tooLong = false;
};
[[nodiscard]] WholeInput ReadWhole(QIODevice& device, qsizetype limit);

} // namespace report
