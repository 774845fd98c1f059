#pragma once
// Where the telegrams of zorvik-read's reads go: each is reported as
// zorvik-decode reports it, written out and logged before the next request,
// so that a read that fails later keeps what came before.

#include "DecodeRun.h"
#include "FrameLog.h"

#include <QByteArray>
#include <QString>

class ReadReport {
public:
    // Throws LogFailed when the log cannot be opened.
    ReadReport(report::OutputFormat format, report::JsonFields fields, const QString& logFile);

    void Received(const QByteArray& frame);
    FrameLog& Log() { return log_; }
    // The exit status of the reports: 0 all accepted, 1 any rejected, 2 the output failed.
    int Finish() { return run_.Finish(); }

private:
    FrameLog log_;
    DecodeRun run_;
};
