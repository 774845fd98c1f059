#include "LineStamp.h"

namespace report {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How many digits stand at `at` (up to `most`).
qsizetype DigitsAt(QByteArrayView text, qsizetype at, qsizetype most) {
    qsizetype count = 0;
    while (count < most && at + count < text.size() && IsDigit(text[at + count])) ++count;
    return count;
}

bool CharAt(QByteArrayView text, qsizetype at, QByteArrayView choices) {
    return at < text.size() && choices.contains(text[at]);
}

// The length of a date at `at`, followed by the T or blank before the time:
// 2026-12-16, or 16.12.2026 and 16/12/26 (day, month, year of 2 to 4 digits).
qsizetype DateAt(QByteArrayView text, qsizetype at) {
    if (DigitsAt(text, at, 5) == 4) {
        qsizetype k = at + 4;
        for (int part = 0; part < 2; ++part) {
            if (!CharAt(text, k, "-") || DigitsAt(text, k + 1, 2) != 2) return 0;
            k += 3;
        }
        return CharAt(text, k, "T ") ? k - at : 0;
    }
    qsizetype k = at;
    for (int part = 0; part < 2; ++part) {
        const qsizetype digits = DigitsAt(text, k, 3);
        if (digits < 1 || digits > 2 || !CharAt(text, k + digits, "./")) return 0;
        k += digits + 1;
    }
    const qsizetype year = DigitsAt(text, k, 5);
    return year >= 2 && year <= 4 && CharAt(text, k + year, "T ") ? k + year - at : 0;
}

// The length of a clock time at `at`: 3:04, 03:04:05, 03:04:05.678 or ,678.
qsizetype TimeAt(QByteArrayView text, qsizetype at) {
    const qsizetype hours = DigitsAt(text, at, 3);
    if (hours < 1 || hours > 2 || !CharAt(text, at + hours, ":") || DigitsAt(text, at + hours + 1, 2) != 2) return 0;
    qsizetype k = at + hours + 3;
    if (!CharAt(text, k, ":") || DigitsAt(text, k + 1, 2) != 2) return k - at;
    k += 3;
    if (!CharAt(text, k, ".,")) return k - at;
    const qsizetype fraction = DigitsAt(text, k + 1, text.size());
    return fraction > 0 ? k + 1 + fraction - at : k - at;
}

// The length of a stamp at `at`: a date and its time, or a time alone.
qsizetype StampAt(QByteArrayView text, qsizetype at) {
    if (const qsizetype date = DateAt(text, at); date > 0)
        if (const qsizetype time = TimeAt(text, at + date + 1); time > 0) return date + 1 + time;
    return TimeAt(text, at);
}

} // namespace

void LineStamp::Start(QByteArrayView line) {
    line_ = line;
    searched_ = 0;
    stampFrom_ = stampEnd_ = -1;
}

// A stamp holds no separator of byte tokens but the blank after its date, and
// no frame's first byte follows that blank, so a search that stops at a
// frame's start cuts no stamp in two.
QString LineStamp::Before(qsizetype position) {
    if (stampEnd_ < 0) {
        const QByteArrayView prefix = line_.first(position);
        for (; searched_ < position; ++searched_) {
            if (!IsDigit(prefix[searched_])) continue;
            if (const qsizetype length = StampAt(prefix, searched_); length > 0) {
                stampFrom_ = searched_;
                stampEnd_ = searched_ + length;
                break;
            }
        }
    }
    if (stampEnd_ < 0 || stampEnd_ > position) return {};
    return QString::fromLatin1(line_.sliced(stampFrom_, stampEnd_ - stampFrom_));
}

} // namespace report
