#include "ReadReport.h"

ReadReport::ReadReport(report::OutputFormat format, const QString& logFile)
    : log_(logFile), run_(format, InputLayout::WholeDump, stdout, stderr, OutputAndErrorShareDestination(),
                          QStringLiteral("zorvik-read")) {
    run_.Start();
}

void ReadReport::Received(const QByteArray& frame) {
    const QByteArray hex = frame.toHex(' ').toUpper();
    run_.DecodeDump(hex);
    run_.WriteOut();
    log_.Append(hex);
}
