/*
 * Passes each frame received to a DecodeRun for output and then to the log as upper-case hex.
 */
#include "ReadReport.h"

// log_ is declared first and so opened first: if it throws, run_ is never built or started.
ReadReport::ReadReport(report::OutputFormat format, report::JsonFields fields, const QString& logFile)
    : log_(logFile), run_(format, InputLayout::WholeDump, stdout, stderr, OutputAndErrorShareDestination(),
                          QStringLiteral("zorvik-read"), fields) {
    run_.Start();
}

// Output comes before the log, so a frame whose logging fails has already been reported.
void ReadReport::Received(const QByteArray& frame) {
    run_.DecodeFrame(frame);
    run_.WriteOut();
    log_.Append(frame.toHex(' ').toUpper());
}
