// The time stamp reader against the regular expression it stands in for,
// over stamps and near-stamps in every place a log puts them, and over many
// frames on one line.

#include "LineStamp.h"
#include "QtPrinting.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <random>

using report::LineStamp;

namespace {

// The first stamp in the text: what each frame's prefix was searched with
// before, once per frame.
QString ByExpression(QByteArrayView prefix) {
    static const QRegularExpression Stamp(QStringLiteral(
        R"(((\d{4}-\d{2}-\d{2}|\d{1,2}[./]\d{1,2}[./]\d{2,4})[T ])?\d{1,2}:\d{2}(:\d{2}([.,]\d+)?)?)"));
    const QRegularExpressionMatch match = Stamp.match(QString::fromUtf8(prefix));
    return match.hasMatch() ? match.captured(0) : QString();
}

QString Before(QByteArrayView line, qsizetype position) {
    LineStamp stamp;
    stamp.Start(line);
    return stamp.Before(position);
}

} // namespace

TEST(LineStamp, ReadsTheStampsOfLogs) {
    const struct {
        const char* prefix;
        const char* stamp;
    } cases[] = {
        {"2026-12-16 03:04:05.678 RX: ", "2026-12-16 03:04:05.678"},
        {"2026-12-16T03:04:05,5 ", "2026-12-16T03:04:05,5"},
        {"16.12.2026 03:04:05 <- ", "16.12.2026 03:04:05"},
        {"6/1/26 3:04 ", "6/1/26 3:04"},
        {"[03:04:05] ", "03:04:05"},
        {"RX 123:456 ", "23:45"},
        {"12345-12-16 03:04 ", "2345-12-16 03:04"},
        {"2026-12-16 noon 03:04:05 ", "03:04:05"},
        {"16.12.20265 03:04 ", "03:04"},
        {"03:04:5 ", "03:04"},
        {"03:04:05. ", "03:04:05"},
        {"no stamp: 12 00 ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        const QByteArray line = QByteArray(c.prefix) + "68 03 03 68 08 FD 72 6F 16";
        EXPECT_EQ(Before(line, qstrlen(c.prefix)), QString::fromLatin1(c.stamp));
        EXPECT_EQ(Before(line, qstrlen(c.prefix)), ByExpression(c.prefix));
    }
}

// Lines of random digits and stamp punctuation with frames' first bytes
// among them; each frame's stamp is searched where the frame starts, in
// order, as the finder searches.
TEST(LineStamp, FindsWhatTheExpressionFinds) {
    std::mt19937 random(28);
    const char alphabet[] = "0123456789012345678901234567890123456789-./:,.T x\xC3\xA9";
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20'000; ++round) {
        QByteArray line;
        std::vector<qsizetype> frames;
        for (int piece = 0; piece < 4; ++piece) {
            for (int k = length(random); k > 0; --k) line.append(alphabet[pick(random)]);
            line.append(' ');
            frames.push_back(line.size());
            line.append("68 03 ");
        }
        LineStamp stamp;
        stamp.Start(line);
        for (const qsizetype position : frames) {
            SCOPED_TRACE(line.first(position).toStdString());
            ASSERT_EQ(stamp.Before(position), ByExpression(line.first(position)));
        }
    }
}
