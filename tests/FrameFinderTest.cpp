/*
 * Runs hex dumps and log texts through the frame finder and compares what it reports, in order,
 * with the expected line, position, time stamp and bytes. FindIn collects the finder's callbacks
 * into plain values; the table tests check them through ExpectFound, the generated log as one long
 * list. A frame belongs to the place of its first byte even when it goes on over later lines, and
 * an unfinished one is reported with the bytes it has.
 */
#include "FrameBuilder.h"
#include "FrameFinder.h"
#include "LogHistory.h"
#include "QtPrinting.h"
#include "SampleDump.h"

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

#include <random>

using namespace report;

namespace {

// What a test expects of a found frame.
struct Found {
    // Counted from 1.
    qint64 line = 0;
    // Counted from 0 over the whole text, not within the line: after the 26 characters of Short
    // and a newline, the next frame stands at 27. For a byte written as 0x68 it is the place of
    // the 0.
    qint64 position = 0;
    QString stamp;
    QString hex;

    friend bool operator==(const Found&, const Found&) = default;
    friend void PrintTo(const Found& f, std::ostream* os) {
        *os << "line " << f.line << " at " << f.position << " [" << f.stamp.toStdString() << "] "
            << f.hex.toStdString();
    }
};

// Feeds the text line by line, as a reader of a file would.
std::vector<Found> FindIn(const QByteArray& text) {
    std::vector<Found> found;
    FrameFinder finder([&found](FoundFrame&& frame) {
        // The bytes become text within the callback, so nothing of the reported frame is needed
        // after it returns.
        found.push_back({frame.line, frame.position, frame.stamp, FrameHex(frame.bytes)});
    });
    FeedLines(text, finder);
    return found;
}

QString Hex(const Bytes& bytes) {
    return FrameHex(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

// The shortest long frame: C, A and CI only (L = 3).
const char Short[] = "68 03 03 68 08 FD 72 6F 16";
const QString ShortHex = QString::fromLatin1(Short);
// A frame with two bytes after its CI (L = 5).
const QString Answer = "68 05 05 68 08 FD 72 01 02 72 16";

struct Case {
    const char* name;
    // May hold zero bytes, which is why the binary case passes its lengths explicitly. A raw byte
    // 0x68 in it is the letter h, not the two hex digits of a start byte.
    QByteArray text;
    std::vector<Found> frames;
};

void ExpectFound(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindIn(c.text), c.frames);
    }
}

} // namespace

TEST(FrameFinder, FindsFramesInDumpsAndLogs) {
    // Two cases differ only in how the open frame would end. With 6 of its 9 bytes read, the next
    // line would make 03 the last byte, so that line starts a new frame. With L = 7, 7 of 13 bytes
    // are read and the next line's 6 end exactly on 16, so its start pattern counts as data. The
    // frame with L = 2 is too short to hold C, A and CI and is not reported.
    ExpectFound({
        {"one dump a line", QByteArray(Short) + "\n" + Short + "\n",
         {{1, 0, "", ShortHex}, {2, 27, "", ShortHex}}},
        {"two frames on one line", QByteArray(Short) + " 68 03 03 68 08 01 72 7B 16",
         {{1, 0, "", ShortHex}, {1, 27, "", "68 03 03 68 08 01 72 7B 16"}}},
        {"behind a time stamp and a direction", QByteArray("2026-12-16 03:04:05.678 RX: ") + Short,
         {{1, 28, "2026-12-16 03:04:05.678", ShortHex}}},
        {"0x-prefixed and comma-separated", "[03:04:05] 0x68, 0x03, 0x03, 0x68, 0x08, 0xFD, 0x72, 0x6f, 0x16",
         {{1, 11, "03:04:05", ShortHex}}},
        {"hex digits written together", "16.12.2026 03:04:05 <- 6803036808FD726F16",
         {{1, 23, "16.12.2026 03:04:05", ShortHex}}},
        {"split over lines, each with its stamp", "03:04:05 RX 68 03 03 68 08\r\n03:04:06 RX FD 72 6F 16\r\n",
         {{1, 12, "03:04:05", ShortHex}}},
        {"bytes before the start byte are a prefix", QByteArray("12 00 E5 ") + Short, {{1, 9, "", ShortHex}}},
        {"cut off by the next frame", QByteArray("68 03 03 68 08 FD\n") + Short,
         {{1, 0, "", "68 03 03 68 08 FD"}, {2, 18, "", ShortHex}}},
        {"cut off by a line without bytes", QByteArray("68 03 03 68 08\n-- reset --\n") + Short,
         {{1, 0, "", "68 03 03 68 08"}, {3, 27, "", ShortHex}}},
        {"cut off by the end", "noise\n68 03 03 68 08", {{2, 6, "", "68 03 03 68 08"}}},
        {"a start pattern inside the data that ends the frame", "68 07 07 68 08 FD 72\n68 03 03 68 C1 16",
         {{1, 0, "", "68 07 07 68 08 FD 72 68 03 03 68 C1 16"}}},
        {"no frame at all", "hello world\nTX 10 5B FE 59 16\nE5\n68 02 02 68 08 FD 16\n\n", {}},
        {"binary bytes around a frame", QByteArray("\x00\xFF\xFE\x68 ", 5) + Short + " " + QByteArray("\x00\x80", 2),
         {{1, 5, "", ShortHex}}},
    });
}

// A frame's start broken over two lines is found at its first byte, with
// that line's number and stamp; the break may come after any of its first
// three bytes, and the rest of the frame may go on over further lines.
TEST(FrameFinder, FindsAStartSplitOverTwoLines) {
    // A start is the four bytes 68 L L 68, so up to three bytes at a line's end may have to be
    // kept for the next line. In "E5 68 68" the first 68 would need 68 as both lengths, so the
    // second one, at position 6, starts the frame. Kept bytes are dropped when the next line
    // starts a frame by itself or has no bytes.
    ExpectFound({
        {"after the first byte", "68\n03 03 68 08 FD 72 6F 16", {{1, 0, "", ShortHex}}},
        {"after the length", "68 03\n03 68 08 FD 72 6F 16", {{1, 0, "", ShortHex}}},
        {"after the repeated length", "68 03 03\n68 08 FD 72 6F 16", {{1, 0, "", ShortHex}}},
        {"behind time stamps", "03:04:05 RX 12 00 68 05\r\n03:04:06 RX 05 68 08 FD 72 01 02 72 16\r\n",
         {{1, 18, "03:04:05", Answer}}},
        {"and the frame over a third line", "[03:04:05] 0x68, 0x05\n[03:04:05] 0x05, 0x68, 0x08\n[03:04:05] 0xFD, 0x72, 0x01, 0x02, 0x72, 0x16",
         {{1, 11, "03:04:05", Answer}}},
        {"behind a whole frame on the line", QByteArray(Short) + " 68 05 05\n68 08 FD 72 01 02 72 16",
         {{1, 0, "", ShortHex}, {1, 27, "", Answer}}},
        {"a frame after it on the next line", "68 03\n03 68 08 FD 72 6F 16 " + QByteArray(Short),
         {{1, 0, "", ShortHex}, {2, 27, "", ShortHex}}},
        {"the earliest of the kept bytes that starts one", "E5 68 68\n03 03 68 08 FD 72 6F 16",
         {{1, 6, "", ShortHex}}},
        {"a start byte before a whole frame", "10 5B FE 59 68\n" + QByteArray(Short), {{2, 15, "", ShortHex}}},
        {"a run that starts a frame of its own wins", "E5 68 03 03\n" + QByteArray(Short), {{2, 12, "", ShortHex}}},
        {"kept bytes that start nothing", "E5 68 05\n06 68 08 FD 72 01 02 72 16", {}},
        {"a line without bytes between", "68 03\n-- reset --\n03 68 08 FD 72 6F 16", {}},
        {"a start over three lines is not looked for", "68\n03\n03 68 08 FD 72 6F 16", {}},
        {"cut off by the end", "68 03\n03 68 08", {{1, 0, "", "68 03 03 68 08"}}},
    });
}

TEST(FrameFinder, TheSampleOverItsThreeLinesIsOneFrame) {
    const QByteArray text = SampleDumpLines().join(QLatin1Char('\n')).toLatin1();
    const std::vector<Found> found = FindIn(text);
    // Stops the test here if the count is wrong, since the lines below index the first element.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 1);
    EXPECT_EQ(found[0].position, 1);
    // The dump's line breaks and outer blanks must be the sole difference from the frame's hex
    // text.
    EXPECT_EQ(found[0].hex, QString::fromLatin1(text).simplified());
}

// Frames of every length written in a log's ways, cut into lines anywhere
// past their second byte, all come back whole at their places.
TEST(FrameFinder, LogsOfManyFramesReadBackExactly) {
    // The fixed seed and the plain remainder in pick give the same log on every run and with every
    // standard library.
    std::mt19937 random(16122026);
    const auto pick = [&random](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    QByteArray log;
    std::vector<Found> written;
    qint64 line = 1;
    for (int k = 0; k < 300; ++k) {
        Bytes records;
        // Between 0 and 59 records of three bytes. The values stay below 0x60, so none of them can
        // look like a start byte 68.
        for (int n = pick(60); n > 0; --n) records.insert(records.end(), {0x01, 0x13, static_cast<std::uint8_t>(pick(0x60))});
        const Bytes frame = LongFrameWith(records);
        const QString stamp = QStringLiteral("2026-12-16 03:%1:%2.%3")
                                  .arg(pick(60), 2, 10, QLatin1Char('0'))
                                  .arg(pick(60), 2, 10, QLatin1Char('0'))
                                  .arg(pick(1000), 3, 10, QLatin1Char('0'));
        const bool prefixed = pick(2) == 0;
        log += stamp.toLatin1() + " RX: ";
        // Noted before any byte is written: the log's size is now the offset of the first byte,
        // and line is still the one the frame starts on.
        written.push_back({line, log.size(), stamp, Hex(frame)});
        // From 2 to 43 bytes a line. At 2 the start is split as 68 L and L 68; a single byte a
        // line would spread it over more than two lines, which the finder does not follow.
        const int breakAfter = 2 + pick(42); // within the start too
        for (std::size_t b = 0; b < frame.size(); ++b) {
            log += (prefixed ? "0x" : "") + QByteArray::number(frame[b], 16).rightJustified(2, '0').toUpper();
            // Leaves before a separator or a break is added, also when the frame's length is a
            // multiple of breakAfter; the line end comes after the loop.
            if (b + 1 == frame.size()) break;
            if (static_cast<int>(b + 1) % breakAfter == 0) {
                log += "\n" + stamp.toLatin1() + " RX: ";
                ++line;
            } else {
                log += prefixed ? ", " : " ";
            }
        }
        log += pick(2) ? "\r\n" : "\n";
        ++line;
        // A short frame, which begins with 10, now and then stands between the long ones. It must
        // not be reported, but it moves the lines and positions of those after it.
        if (pick(4) == 0) {
            log += "2026-12-16 03:00:00 TX: 10 5B FE 59 16\n";
            ++line;
        }
    }
    EXPECT_EQ(FindIn(log), written);
}

TEST(FrameHex, TwoDigitsABlankBetween) {
    EXPECT_EQ(FrameHex(QByteArray::fromHex("68fd0a")), "68 FD 0A");
    EXPECT_EQ(FrameHex(QByteArray()), "");
}
