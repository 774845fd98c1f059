#pragma once
// zorvik-read's --log: one line per frame read, ISO-8601 time, tab, hex
// (and --monitor's lines, time, tab, TX or RX, tab, hex). A
// frame that cannot be logged ends the run, so that no read passes for
// logged that is not.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <stdexcept>

// The log refused a line; what() is the message for the user.
class LogFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FrameLog {
public:
    // Appends to the file; an empty name logs nothing. Throws LogFailed
    // when the file cannot be opened.
    explicit FrameLog(const QString& file);
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // Appends the frame's line, written through to the file; throws LogFailed.
    void Append(const QByteArray& hex);
    // A read that failed: time, tab, "error: " and the message.
    void AppendError(const QString& message);

private:
    QString name_;
    // A C stream, as for standard output: a device such as /dev/full is
    // appended to without being sought.
    std::FILE* file_ = nullptr;
};
