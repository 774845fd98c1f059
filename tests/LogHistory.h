#pragma once
// A log's text fed to the frame finder line by line, as a reader of a file
// would; and a meter's history built from what it finds.

#include "FrameFinder.h"
#include "MeterHistory.h"

#include <QByteArray>

inline void FeedLines(const QByteArray& text, report::FrameFinder& finder) {
    qint64 number = 0;
    qint64 offset = 0;
    for (const QByteArray& line : text.split('\n')) {
        finder.AddLine(line, ++number, offset);
        offset += line.size() + 1;
    }
    finder.Finish();
}

inline report::MeterHistory HistoryOfLog(const QByteArray& log, const report::MeterFilter& wanted = report::ForEveryMeter()) {
    report::MeterHistoryBuilder builder(wanted);
    report::FrameFinder finder([&](report::FoundFrame&& frame) { builder.Add(frame.line, frame.stamp, frame.bytes); });
    FeedLines(log, finder);
    return std::move(builder).Finish();
}
