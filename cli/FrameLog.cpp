/*
 * Appends time-stamped lines to a log file and turns a failed open or write into LogFailed. The
 * stream stays open for the object's lifetime, and error lines pass through Append like frames, so
 * both get the same stamp and the same check.
 */
#include "FrameLog.h"

#include "CheckedWrite.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstring>

namespace {

// Opened for appending in text mode, by a name in any script.
std::FILE* OpenToAppend(const QString& file) {
#ifdef _WIN32
    // wchar_t has 16 bits on Windows, so the UTF-16 name can be passed as it is.
    return _wfopen(reinterpret_cast<const wchar_t*>(file.utf16()), L"a");
#else
    return std::fopen(QFile::encodeName(file).constData(), "a");
#endif
}

} // namespace

FrameLog::FrameLog(const QString& file) : name_(file) {
    if (file.isEmpty()) return;
    errno = 0;
    file_ = OpenToAppend(file);
    if (!file_)
        throw LogFailed(
            QStringLiteral("cannot write %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
}

FrameLog::~FrameLog() {
    if (file_) std::fclose(file_);
}

void FrameLog::AppendError(const QString& message) { Append(QStringLiteral("error: %1").arg(message).toUtf8()); }

void FrameLog::Append(const QByteArray& hex) {
    // No stream means the log was given an empty name: nothing is written and nothing fails.
    if (!file_) return;
    const QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + '\t' + hex + '\n';
    try {
        WriteAll(file_, {line.constData(), static_cast<std::size_t>(line.size())});
    } catch (const OutputFailed& failure) {
        throw LogFailed(QStringLiteral("cannot write %1: %2").arg(name_, QString::fromLocal8Bit(failure.what())).toStdString());
    }
}
