// zorvik-decode's reading and writing: the same bytes give the same output
// however they arrive, failed writes fail the run, huge input is refused in
// flat memory, values cannot drive a terminal, and several inputs are told
// apart.

#include "CliRun.h"
#include "QtPrinting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

// How the bytes reach the program.
enum class Feed {
    FileArgument,      // zorvik-decode FILE
    StandardInputFile, // zorvik-decode < FILE
    Pipe,              // … | zorvik-decode
    NamedPipe,         // zorvik-decode FIFO (POSIX)
    DevStdin,          // … | zorvik-decode /dev/stdin, as <(…) gives (Linux)
};

// Labels the failing route in the test's trace.
const char* FeedName(Feed feed) {
    switch (feed) {
    case Feed::FileArgument: return "file argument";
    case Feed::StandardInputFile: return "standard input from a file";
    case Feed::Pipe: return "pipe";
    case Feed::NamedPipe: return "named pipe";
    case Feed::DevStdin: return "/dev/stdin";
    }
    return "";
}

// Named pipes need mkfifo, so they are added on Unix alone, and /dev/stdin on Linux alone; the
// other three routes run on every platform.
std::vector<Feed> Feeds() {
    std::vector<Feed> feeds = {Feed::FileArgument, Feed::StandardInputFile, Feed::Pipe};
#ifdef Q_OS_UNIX
    feeds.push_back(Feed::NamedPipe);
#endif
#ifdef Q_OS_LINUX
    feeds.push_back(Feed::DevStdin);
#endif
    return feeds;
}

// Sets up the chosen route, starts the program, feeds it and collects the result. The arguments
// are taken by value because some routes append a path, which must not leak into the caller's next
// run.
Result DecodeThrough(Feed feed, QStringList arguments, const QByteArray& bytes, const QTemporaryDir& dir) {
    const QString path = dir.filePath("input");
    // The path is shared by all runs in the directory. A FIFO left from an earlier run would make
    // mkfifo fail, or make opening the plain file for writing wait for a reader.
    QFile::remove(path);
    QProcess process;
    SetLanguage(process);
    std::thread writer;
    switch (feed) {
    case Feed::FileArgument:
    case Feed::StandardInputFile: {
        // The file's scope ends with this case, so it is flushed and closed before the program
        // starts reading it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        if (feed == Feed::FileArgument) arguments.append(path);
        else process.setStandardInputFile(path);
        break;
    }
    case Feed::NamedPipe:
#ifdef Q_OS_UNIX
        EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // A program that stops reading early must not take the test with it.
        std::signal(SIGPIPE, SIG_IGN);
        // Opening a FIFO to write waits for its reader: the program.
        writer = std::thread([path, bytes] {
            QFile fifo(path);
            if (fifo.open(QIODevice::WriteOnly)) fifo.write(bytes);
        });
        arguments.append(path);
#endif
        break;
    case Feed::DevStdin: arguments.append("/dev/stdin"); break;
    case Feed::Pipe: break;
    }
    process.start(ZORVIK_DECODE, arguments);
    // The bytes can be written only once the process has started. The other routes already have
    // their data in a file or in the writer thread.
    if (feed == Feed::Pipe || feed == Feed::DevStdin) process.write(bytes);
    // Lets the bytes already queued go out and then ends the input; without it a program reading a
    // pipe would wait for more forever.
    process.closeWriteChannel();
    const Result result = Finish(process);
    // The writer is released when the program opens the FIFO, so joining it before the start would
    // hang. Leaving it unjoined would end the test process when the thread object is destroyed.
    if (writer.joinable()) writer.join();
    return result;
}

// Counts line ends, which works because each object is written on one line and the last is
// terminated too.
qsizetype JsonObjects(const QString& out) { return out.count(u'\n'); }

} // namespace

// The file argument run is checked against the table and then serves as the reference for every
// route, so a difference between routes shows up even where the table says nothing about the text.
TEST(ZorvikDecodeInput, TheSameBytesGiveTheSameOutputFromAFileAPipeOrADevice) {
    const QByteArray sample = SampleText();
    QByteArray utf16;
    // Puts a zero byte after each ASCII character, which is UTF-16 little-endian without a
    // byte-order mark. Such input is refused, unlike a log that starts with the mark.
    for (const char c : sample) utf16 += QByteArray(1, c) + '\0';
    // 400,000 times 3 bytes is 1,200,000, above the limit of 1,048,576.
    const QByteArray longLine = QByteArray("00 ").repeated(400'000); // past 1 MiB
    struct Case {
        const char* what;
        QStringList arguments;
        QByteArray bytes;
        int status;
        qsizetype objects; // JSON lines written
    };
    // Strings with a NUL carry an explicit length, since they would otherwise end at it. Refused
    // lines count as objects too: a bad line followed by the sample gives 2. Blank lines give
    // none, and a lone CR separates bytes without ending the line, so the sample with CR for its
    // spaces is still one frame. An overlong line is skipped to its end and the next one decoded,
    // while an overlong dump gives a single error object.
    const Case cases[] = {
        {"a dump", {"-f", "json"}, sample + "\n", 0, 1},
        {"a dump without a line end", {"-f", "json", "--lines"}, sample, 0, 1},
        {"nothing", {"-f", "json", "--lines"}, "", 0, 0},
        {"a NUL before a frame", {"-f", "json", "--lines"}, QByteArray("\0 ", 2) + sample + "\n", 0, 1},
        {"a NUL inside a token", {"-f", "json", "--lines"}, QByteArray("68 19\0 19 68\n", 13) + sample, 1, 2},
        {"CR LF, lone CR and blank lines", {"-f", "json", "--lines"},
         sample + "\r\n\r\n  \n" + QByteArray(sample).replace(' ', '\r') + "\r\n", 0, 2},
        {"UTF-16", {"-f", "json"}, utf16, 1, 1},
        {"UTF-16 lines", {"-f", "json", "--lines"}, utf16 + "\n" + sample, 1, 2},
        {"text report", {"--lines"}, sample + "\nzz\n" + sample, 1, 0},
        {"a line past the limit, then a frame", {"-f", "json", "--lines"}, longLine + "\n" + sample + "\n", 1, 2},
        {"a dump past the limit", {"-f", "json"}, longLine + sample, 1, 1},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result fromFile = DecodeThrough(Feed::FileArgument, c.arguments, c.bytes, dir);
        EXPECT_EQ(fromFile.status, c.status) << fromFile.err.toStdString();
        // The text report has no objects to count; its case is covered by the status and by the
        // comparison below.
        if (c.arguments.contains("json")) {
            EXPECT_EQ(JsonObjects(fromFile.out), c.objects);
        }
        for (const Feed feed : Feeds()) {
            SCOPED_TRACE(FeedName(feed));
            const Result through = DecodeThrough(feed, c.arguments, c.bytes, dir);
            EXPECT_EQ(through.status, fromFile.status);
            EXPECT_EQ(through.out, fromFile.out);
            EXPECT_EQ(through.err, fromFile.err);
        }
    }
}

TEST(ZorvikDecodeInput, UnreadableInputIsAnErrorNotAnEmptyDump) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QStringList& mode : {QStringList{}, QStringList{"--lines"}}) {
        SCOPED_TRACE(mode.join(' ').toStdString());
        QProcess process;
        SetLanguage(process);
        process.setStandardInputFile(dir.path()); // a directory on standard input
        process.start(ZORVIK_DECODE, mode);
        const Result r = Finish(process);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.startsWith("zorvik-decode: cannot read -: ")) << r.err.toStdString();
        // One line end means one message: the failure is not reported again as an empty or bad
        // dump.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    const Result empty = Decode({""});
    EXPECT_EQ(empty.status, 2);
    EXPECT_TRUE(empty.err.startsWith("zorvik-decode: cannot read : ")) << empty.err.toStdString();
    EXPECT_EQ(empty.err.count('\n'), 1) << empty.err.toStdString();
}

#ifdef Q_OS_UNIX
TEST(ZorvikDecodeInput, AFileNameThatIsNoValidTextStillOpens) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The byte FF never occurs in UTF-8, so this name cannot make the round trip through a
    // QString. It is therefore built as bytes and opened with fopen.
    const QByteArray name = QFile::encodeName(dir.path()) + "/dump\xff.txt";
    std::FILE* file = std::fopen(name.constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(SampleText().constData(), file);
    std::fclose(file);
    // The shell gives the name's bytes as they are.
    QProcess process;
    SetLanguage(process);
    // The decoder is $0 and the directory $1; printf turns octal 377 into the byte FF, which could
    // not be passed through QProcess's text arguments. exec replaces the shell, so the status
    // collected is the decoder's own.
    process.start("/bin/sh", {"-c", "exec \"$0\" \"$1\"/dump\"$(printf '\\377')\".txt", ZORVIK_DECODE, dir.path()});
    const Result r = Finish(process);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("PrimaryID: 253")) << r.out.toStdString();
    std::remove(name.constData()); // QTemporaryDir removes by names that are text
}
#endif

#ifdef Q_OS_LINUX
TEST(ZorvikDecodeOutput, AFailedWriteFailsTheRun) {
    // One run for each kind of output, help included, since each must notice that its text never
    // arrived.
    const QStringList runs[] = {{Sample}, {"--lines", "-f", "json", Sample}, {"-f", "tsv", Sample}, {"--help"}};
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        SetLanguage(process);
        // Every write to this device fails as if the disk were full, while opening it succeeds.
        process.setStandardOutputFile("/dev/full");
        process.start(ZORVIK_DECODE, arguments);
        const Result r = Finish(process);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "zorvik-decode: cannot write the output: No space left on device\n");
    }
}

// The largest resident size of any child this test process has waited for.
long PeakChildKilobytes() {
    rusage usage{};
    // Covers the decoder although the shell started it: the shell waited for it, and the test
    // waited for the shell. On Linux the size is given in kilobytes.
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

TEST(ZorvikDecodeInput, AHugeBadTokenGivesAShortMessageInFlatMemory) {
    // 256 MiB of "G" made by the shell, so that no process holds it whole.
    struct Case {
        QStringList arguments;
        QString err;
    };
    // A long token is quoted by its first 32 characters and an ellipsis, so the message stays
    // short whatever the input.
    const QString shortToken = "''$" + QString(32, u'G') + "…'' is not a valid integer value.";
    const QString tooLong = "Слишком длинный текст: дамп пакета M-Bus не длиннее 1 МиБ.";
    const Case cases[] = {
        {{}, "zorvik-decode: " + tooLong + "\n"},
        {{"--lines"}, "zorvik-decode: line 1: " + tooLong + "\nzorvik-decode: line 2: " + shortToken + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        SetLanguage(process);
        // 268435456 is 256 * 1024 * 1024. The decoder comes last in the pipeline, so the shell's
        // exit status is the decoder's, and "$@" hands on the arguments of the case.
        process.start("/bin/sh", QStringList{"-c",
                                             "{ head -c 268435456 /dev/zero | tr '\\0' G; printf '\\nGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG\\n'; } | "
                                             "\"$0\" \"$@\"",
                                             ZORVIK_DECODE} +
                                     c.arguments);
        const Result r = Finish(process);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
    }
    // The bound is 128 MiB, half of the input. The peak is over all children waited for so far, so
    // a large child of an earlier test in the same process would count here too.
    EXPECT_LT(PeakChildKilobytes(), 128 * 1024) << "zorvik-decode held the input";
}
#endif

TEST(ZorvikDecodeOutput, ControlCharactersInValuesAreShownAsEscapes) {
    // A text value that would clear the screen, ring, and forge a report line.
    const QByteArray value = "\x1b[2J\x07\nPrimaryID: 999\t";
    // A data type of 0D announces variable length, so a length byte precedes the text: here 21, or
    // 15 in hex.
    Bytes records = {0x0D, 0x13, static_cast<std::uint8_t>(value.size())};
    for (auto c = value.rbegin(); c != value.rend(); ++c) records.push_back(static_cast<std::uint8_t>(*c)); // last character first
    const QByteArray dump = HexText(LongFrameWith(records));
    const QString visible = "\\x1B[2J\\x07\\x0APrimaryID: 999\\x09";

    for (const char* format : {"text", "tsv"}) {
        SCOPED_TRACE(format);
        const Result r = Decode({"-f", format}, dump);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.contains(visible)) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(u'\x1b') || r.out.contains(u'\x07'));
        // The name may appear inside the value, but not at the start of a line, where it would
        // pass for a line of the report.
        EXPECT_FALSE(r.out.contains("\nPrimaryID: 999"));
        for (const QString& row : r.out.split('\n', Qt::SkipEmptyParts)) {
            if (format == std::string("tsv")) {
                // 17 columns have 16 tabs between them. The value ends in a tab, which would make
                // 17 if it were written raw.
                EXPECT_EQ(row.count('\t'), 16) << row.toStdString();
            }
        }
    }
    const Result json = Decode({"-f", "json"}, dump);
    const QJsonObject frame = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(frame["records"][0]["value"].toString(), QString::fromLatin1(value)); // exact, as JSON escapes it
}

TEST(ZorvikDecodeBatch, SeveralInputsNameTheirFileAndLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray sample = SampleText();
    const QString a = write("a.txt", sample + "\nzz\n");
    const QString b = write("b.txt", "\n\n" + sample + " " + sample + "\n");
    const QString missing = dir.filePath("missing.txt");

    // Without --lines each input is one dump: one object each, in order.
    const Result whole = Decode({"-f", "json", a, b, missing});
    // An input that cannot be read gives 2, which outranks the 1 for the bad token in the first
    // file.
    EXPECT_EQ(whole.status, 2);
    const QStringList objects = whole.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(objects.size(), 3);
    const auto object = [&](const QStringList& lines, int k) { return QJsonDocument::fromJson(lines[k].toUtf8()).object(); };
    EXPECT_EQ(object(objects, 0)["file"].toString(), a);
    EXPECT_EQ(object(objects, 0)["error"].toString(), "''$zz'' is not a valid integer value");
    EXPECT_EQ(object(objects, 1)["file"].toString(), b);
    // The sample frame is 121 bytes long, so the second copy is exactly what is left over.
    EXPECT_EQ(object(objects, 1)["trailing_bytes"].toInt(), 121);
    EXPECT_EQ(object(objects, 2)["file"].toString(), missing);
    EXPECT_TRUE(object(objects, 2)["error"].toString().startsWith("cannot read " + missing));
    EXPECT_FALSE(object(objects, 0).contains("line"));

    // With --lines, lines count within each file.
    const Result lines = Decode({"-f", "json", "--lines", a, b});
    EXPECT_EQ(lines.status, 1);
    const QStringList perLine = lines.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(perLine.size(), 3);
    const std::pair<QString, int> places[] = {{a, 1}, {a, 2}, {b, 3}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(object(perLine, k)["file"].toString(), places[k].first);
        EXPECT_EQ(object(perLine, k)["line"].toInt(), places[k].second);
    }
    EXPECT_EQ(object(perLine, 1)["error"].toString(), "''$zz'' is not a valid integer value");
    // Two frames on one line: the first is decoded, the rest is counted.
    EXPECT_EQ(object(perLine, 2)["records"].toArray().size(), 16);
    EXPECT_EQ(object(perLine, 2)["trailing_bytes"].toInt(), 121);
    EXPECT_EQ(object(perLine, 0)["trailing_bytes"].toInt(), 0);
    // The bad token and the undecoded rest are both reported with file and line, though only the
    // first is an error in the JSON.
    EXPECT_EQ(lines.err, "zorvik-decode: " + a + ": line 2: ''$zz'' is not a valid integer value.\n" +
                             "zorvik-decode: " + b + ": line 3: 121 bytes after the end of the frame (121 bytes) are not decoded\n");

    const Result text = Decode({"--lines", a, b});
    EXPECT_TRUE(text.out.startsWith("[" + a + ", line 1]\nPrimaryID: 253")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("\n\n[" + b + ", line 3]\nPrimaryID: 253"));
    const Result tsv = Decode({"-f", "tsv", "--lines", a, b});
    const QStringList rows = tsv.out.split('\n', Qt::SkipEmptyParts);
    // One header for the whole run, then 16 records for each file. The bad line adds no row, so
    // the second file starts at 1 + 16 = 17.
    ASSERT_EQ(rows.size(), 1 + 16 + 16);
    EXPECT_TRUE(rows[0].startsWith("file\tline\tN\tDIF\t"));
    EXPECT_TRUE(rows[1].startsWith(a + "\t1\t1\t04\t"));
    EXPECT_TRUE(rows[17].startsWith(b + "\t3\t1\t04\t"));
}
