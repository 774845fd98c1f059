#pragma once
// The time stamp in front of the frames of a log line: "2026-12-16
// 03:04:05.678", "16.12.2026 03:04:05", "[03:04:05]": a clock time, with the
// day before it when there is one. The first one in the line counts for every
// frame behind it.
//
// Each byte of the line is looked at once, however many frames stand on it:
// a search goes on where the one for the frame before ended.

#include <QByteArrayView>
#include <QString>

namespace report {

class LineStamp {
public:
    // A new line; what was found on the one before is forgotten.
    void Start(QByteArrayView line);
    // The first stamp that lies wholly before `position` (counted from the
    // line's start), or empty. Positions come in increasing order.
    QString Before(qsizetype position);

private:
    QByteArrayView line_;
    qsizetype searched_ = 0; // no stamp starts before this
    qsizetype stampFrom_ = -1;
    qsizetype stampEnd_ = -1;
};

} // namespace report
