// zorvik-decode --find: the frames of a log, each at its line and byte, in
// every format, with the exit status of the other modes.

#include "CliRun.h"
#include "MixedLog.h"
#include "QtPrinting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs the decoder over whole logs and compares its output, error text and exit status with known
// frame positions. The first test puts one mixed log through JSON, TSV and text and takes the
// expected places from the list that comes with the log; the second writes small files whose
// places can be counted by hand. The last makes the UTF-8 run the reference and expects the same
// result from both UTF-16 byte orders. Lines count from 1, while bytes count from 0 at the start
// of the log, not of the line.
TEST(ZorvikDecodeFind, NamesEachFrameOfALogByLineAndByteInEveryFormat) {
    const MixedLog log = MakeMixedLog();
    // Stops the test here on a wrong count, because frames[2] and frames[3] are indexed further
    // down.
    ASSERT_EQ(log.frames.size(), 4u);

    const Result json = Decode({"--find", "-f", "json"}, log.text);
    EXPECT_EQ(json.status, 1); // the frame with the bad checksum
    const QStringList objects = json.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(objects.size(), 4);
    for (std::size_t k = 0; k < log.frames.size(); ++k) {
        SCOPED_TRACE(k);
        const QJsonObject object = QJsonDocument::fromJson(objects[static_cast<qsizetype>(k)].toUtf8()).object();
        EXPECT_EQ(object["line"].toInteger(), log.frames[k].line);
        EXPECT_EQ(object["byte"].toInteger(), log.frames[k].byte);
        EXPECT_EQ(object.contains("error"), !log.frames[k].accepted);
        // With a single log on standard input there is no name to tell inputs apart, so the key is
        // absent rather than empty.
        EXPECT_FALSE(object.contains("file"));
    }
    EXPECT_TRUE(objects[0].startsWith(
        QStringLiteral("{\"line\":1,\"byte\":24,\"time\":\"2026-12-16 03:04:05\",\"id\":\"09264317\",\"bytes_read\":")));
    // The refused frame's header is whole: it names its meter too.
    const QJsonObject refused = QJsonDocument::fromJson(objects[2].toUtf8()).object();
    EXPECT_EQ(refused["time"].toString(), QStringLiteral("2026-12-16 03:04:07"));
    EXPECT_EQ(refused["id"].toString(), QStringLiteral("09264317"));
    const LoggedFrame& bad = log.frames[2];
    const Bytes answer = mixed_log::Answer(3);
    // In a long M-Bus frame the checksum is the last byte but one, just before the stop byte.
    const std::uint8_t sum = answer[answer.size() - 2];
    // Both messages come from the one refused frame. Each single arg() fills the lowest marker
    // left, everywhere it occurs, so the line goes to %1 and the byte to %2; the two-string call
    // fills %3 and %4 together, and the offset is left for %5. The received sum has every bit
    // flipped: an expected 5A would be reported as A5.
    EXPECT_EQ(json.err, QStringLiteral("zorvik-decode: line %1, byte %2: Ошибка CRC: ожидалось %3 получено %4.\n"
                                       "zorvik-decode: line %1, byte %2: Контрольная сумма, смещение %5 (от 0): сумма байтов "
                                       "от C до конца данных по модулю 256: ожидалось %3, получено %4\n")
                            .arg(bad.line)
                            .arg(bad.byte)
                            .arg(QString::asprintf("%02X", sum), QString::asprintf("%02X", sum ^ 0xFF))
                            .arg(answer.size() - 2));

    const Result tsv = Decode({"--find", "-f", "tsv"}, log.text);
    const QStringList rows = tsv.out.split('\n', Qt::SkipEmptyParts);
    // The refused frame has no row in TSV, so rows[3] belongs to the fourth frame, log.frames[3],
    // and not to the third.
    ASSERT_EQ(rows.size(), 1 + 3); // one record in each accepted frame
    EXPECT_TRUE(rows[0].startsWith("line\tbyte\ttime\tid\tN\tDIF\t"));
    EXPECT_TRUE(rows[1].startsWith("1\t24\t2026-12-16 03:04:05\t09264317\t1\t02\t\t59\t"));
    // Times are not brought to one format: this row has 16.12.2026 where the first has 2026-12-16.
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("%1\t%2\t16.12.2026 03:04:09\t09264317\t1\t02\t")
                                       .arg(log.frames[3].line)
                                       .arg(log.frames[3].byte)));

    const Result text = Decode({"--find"}, log.text);
    QStringList headings;
    for (const QString& line : text.out.split('\n'))
        if (line.startsWith('[')) headings += line;
    // The refused frame is expected here as well: the text report gives it a heading, unlike TSV.
    QStringList expected;
    for (const LoggedFrame& frame : log.frames) expected += QStringLiteral("[line %1, byte %2]").arg(frame.line).arg(frame.byte);
    EXPECT_EQ(headings, expected);
    EXPECT_EQ(text.status, 1);
}

TEST(ZorvikDecodeFind, SeveralLogsAndLogsWithoutFrames) {
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its bytes are on disk before the decoder
    // starts.
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString good = write("a.log", "03:04:05 " + HexText(mixed_log::Answer(5)) + "\n");
    // A short frame, with 5B + FE = 159 and so the checksum 59, and a lone E5 acknowledgement are
    // valid M-Bus traffic, but the search does not report them as frames.
    const QString empty = write("b.log", "10 5B FE 59 16\nE5\n");
    const Result r = Decode({"--find", "-f", "json", good, empty});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.startsWith(
        QStringLiteral("{\"file\":\"%1\",\"line\":1,\"byte\":9,\"time\":\"03:04:05\",\"id\":\"09264317\",\"bytes_read\":")
            .arg(good)))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("\n{\"file\":\"%1\",\"error\":\"no M-Bus frame found\"}\n").arg(empty)));
    EXPECT_EQ(r.err, QStringLiteral("zorvik-decode: %1: no M-Bus frame found.\n").arg(empty));

    // The same file given twice is still two inputs, which is enough for the name to appear in
    // headings and columns.
    const Result text = Decode({"--find", good, good});
    EXPECT_EQ(text.status, 0);
    EXPECT_TRUE(text.out.startsWith(QStringLiteral("[%1, line 1, byte 9]\n").arg(good)));
    const Result tsv = Decode({"--find", "-f", "tsv", good, good});
    EXPECT_TRUE(tsv.out.startsWith("file\tline\tbyte\ttime\tid\tN\t"));
    EXPECT_TRUE(tsv.out.contains(QStringLiteral("\n%1\t1\t9\t03:04:05\t09264317\t1\t02\t").arg(good)));

    const Result longLine = Decode({"--find", "-f", "json"}, QByteArray((1 << 20) + 10, 'x') + "\n" + HexText(mixed_log::Answer(6)));
    EXPECT_EQ(longLine.status, 0);
    EXPECT_TRUE(longLine.out.startsWith("{\"line\":2,\"byte\":1048587,\"id\":\"09264317\",")) << longLine.out.left(80).toStdString();
    EXPECT_EQ(longLine.err, "zorvik-decode: line 1: longer than 1048576 bytes, searched only that far\n");

    EXPECT_EQ(Decode({"--find"}, "no frame here\n").status, 1);
    EXPECT_EQ(Decode({"--find", "--lines"}, "").status, 2);
    EXPECT_TRUE(Decode({"--help"}).out.contains("--find"));
}

// A log saved as UTF-16 with its byte-order mark, as editors on Windows do,
// gives the frames of the same log in UTF-8, at the same lines; bytes count
// the text as UTF-8, here the same.
TEST(ZorvikDecodeFind, ALogInUtf16IsReadAsText) {
    const MixedLog log = MakeMixedLog();
    const Result utf8 = Decode({"--find", "-f", "json"}, log.text);
    const QString text = QString::fromUtf8(log.text);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"little-endian", QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(text)},
        {"big-endian", QByteArray("\xFE\xFF") + QStringEncoder(QStringConverter::Utf16BE)(text)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares status, output and errors together. Counted in raw UTF-16, byte 24 would become
        // 2 + 2 * 24 = 50, so a position taken before conversion fails here.
        EXPECT_EQ(Decode({"--find", "-f", "json"}, c.bytes), utf8);
    }
}
