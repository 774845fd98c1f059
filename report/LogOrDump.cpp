/*
 * Counts the frames in a text by feeding its lines to the frame finder, and uses that count to
 * tell a log from a single hex dump. The dump parser is tried just when the count is exactly one,
 * where the count alone cannot decide.
 */
#include "LogOrDump.h"

#include "FrameFinder.h"
#include "HexDump.h"

#include <exception>

namespace report {

qsizetype FramesInLog(QByteArrayView utf8) {
    qsizetype frames = 0;
    FrameFinder finder([&frames](FoundFrame&&) { ++frames; });
    qint64 number = 0;
    // With <=, an empty text and the empty piece after a final LF are fed as a line too; start
    // then becomes size + 1, which ends the loop.
    for (qsizetype start = 0; start <= utf8.size();) {
        qsizetype end = utf8.indexOf('\n', start);
        if (end < 0) end = utf8.size();
        QByteArrayView line = utf8.sliced(start, end - start);
        if (line.endsWith('\r')) line.chop(1);
        finder.AddLine(line, ++number, start);
        start = end + 1;
    }
    finder.Finish();
    return frames;
}

bool ReadsAsLog(const QString& text) {
    const qsizetype frames = FramesInLog(text.toUtf8());
    if (frames != 1) return frames > 1;
    try {
        (void)ParseHexDump(text);
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

} // namespace report
