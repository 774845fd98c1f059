// Runs zorvik-read as a user would, against a simulated meter on the
// loopback interface, and holds it to what zorvik-decode prints for the same
// bytes.

#include "ProgramRun.h"
#include "QtPrinting.h"
#include "SimFrames.h"
#include "SimHosts.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace {

// Each test starts the built zorvik-read as a child process against a simulated meter and compares
// its exit status, standard output and standard error with fixed text or with what zorvik-decode
// makes of the same bytes. The fixture owns the meter and the TCP host in front of it; a test
// picks the telegrams first, then sets faults, then reads. The statuses expected here are 0 for
// success, 1 for a rejected frame, 2 for usage and log errors, and 3 when the meter or host gives
// no usable answer.
constexpr std::uint8_t Primary = sim::MeterAddress;

// Numbers with a decimal comma, as a Russian user sees them.
Result RunProgram(const char* program, const QStringList& arguments, const QByteArray& input = {}) {
    // Both programs go through this one language setting, so a decimal comma in one output is
    // matched by a decimal comma in the other.
    return Run(program, arguments, input, "ru_RU.UTF-8");
}

// Standard input is an empty pipe that is closed at once, so the run cannot wait for input.
Result Read(const QStringList& arguments) { return RunProgram(ZORVIK_READ, arguments); }

// GoogleTest makes a new fixture object for each TEST_F, so telegrams, faults and the temporary
// folder do not carry over between tests.
class ZorvikRead : public testing::Test {
protected:
    // Replaces the whole meter, and with it any fault set on the old one. Misbehave and SpareFirst
    // therefore have to come after this call.
    void UseTelegrams(QByteArrayList telegrams) { meter = std::make_unique<sim::SimulatedMeter>(Primary, telegrams); }

    // A read of the meter at address 5 with short timeouts, and more options.
    Result ReadMeter(const QStringList& more) {
        // A meter the test has already set up is kept, faults included; the sample telegram is
        // just the default.
        if (!meter) UseTelegrams({sim::SampleTelegram()});
        // Every read gets a new host, which stays alive after the return. A test that expects the
        // address in a message must ask for HostPort() after ReadMeter, not before.
        host = std::make_unique<sim::SimTcpMeter>(*meter);
        return Read(QStringList{"--tcp", host->HostPort()} + Asking() + more);
    }
    // One retry means two tries in all, which is the "(2 tries)" in the checksum message. The
    // literal 5 has to agree with sim::MeterAddress.
    static QStringList Asking() { return {"--address", "5", "--timeout", "300", "--retries", "1"}; }

    // What zorvik-decode prints for these frames, one run per frame on its
    // standard input, laid end to end as one run lays its reports (a blank
    // line between text reports); its messages begin with its name where
    // zorvik-read's begin with theirs.
    Result Decoded(const QByteArrayList& frames, const QStringList& options) {
        // Text is the default format, so options without -f count as text too.
        const bool text = !options.contains(QStringLiteral("-f")) || options.contains(QStringLiteral("text"));
        Result all{0, {}, {}};
        for (const QByteArray& frame : frames) {
            Result decoded = RunProgram(ZORVIK_DECODE, options, frame.toHex(' '));
            // The blank line goes before every report but the first: three text reports get two
            // blank lines, and tsv or json get none.
            if (text && !all.out.isEmpty()) all.out += QLatin1Char('\n');
            all.out += decoded.out;
            all.err += decoded.err.replace("zorvik-decode:", "zorvik-read:");
            // The worst status wins: frames that give 0, 1 and 0 make 1 in all.
            all.status = std::max(all.status, decoded.status);
        }
        return all;
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::SimulatedMeter> meter;
    // Declared after meter, so it is destroyed before the meter it was built on.
    std::unique_ptr<sim::SimTcpMeter> host;
};

TEST_F(ZorvikRead, PrintsWhatZorvikDecodePrintsForTheSameFrame) {
    // The same single record as in an ordinary answer, but with 0x78 where the next frame has
    // 0x72; this is the frame expected to end with status 1.
    const QByteArray rejected = sim::AsBytes(LongFrameWith({0x01, 0x13, 0x01}, SampleHeader, 0x78, Primary));
    const QByteArray stopped = sim::AsBytes(LongFrameWith({0x01, 0x13, 0x01, 0x0F, 0x01, 0x02}, SampleHeader, 0x72, Primary));
    for (const QByteArray& frame : {sim::SampleTelegram(), rejected, stopped}) {
        for (const QStringList& format : {QStringList{"-f", "text"}, QStringList{"-f", "tsv"}, QStringList{"-f", "json"},
                                          QStringList{"-f", "json", "--fields"}}) {
            SCOPED_TRACE((format.join(' ') + ' ' + frame.toHex(' ')).toStdString());
            UseTelegrams({frame});
            const Result read = ReadMeter(format);
            EXPECT_EQ(read, Decoded({frame}, format));
            // Checked apart from the comparison above, which would also pass if both programs
            // returned the same wrong status.
            EXPECT_EQ(read.status, frame == rejected ? 1 : 0);
        }
    }
}

TEST_F(ZorvikRead, AllTelegramsOneReportEach) {
    UseTelegrams(sim::ThreeTelegrams());
    for (const char* format : {"text", "json"}) {
        SCOPED_TRACE(format);
        // One meter serves all the reads of this test, so each new run has to begin again at the
        // first telegram.
        const Result read = ReadMeter({"--all", "-f", format});
        EXPECT_EQ(read, Decoded(sim::ThreeTelegrams(), {"-f", format}));
    }
    EXPECT_EQ(ReadMeter({"--all", "-f", "json"}).out.count('\n'), 3) << "JSON Lines";
    EXPECT_EQ(ReadMeter({"-f", "json"}).out.count('\n'), 1) << "without --all, the first telegram only";
}

TEST_F(ZorvikRead, SecondaryAddressReadsTheSelectedMeter) {
    UseTelegrams({sim::SampleTelegram()});
    // The host is built here because ReadMeter would add --address, which may not be combined with
    // --secondary.
    host = std::make_unique<sim::SimTcpMeter>(*meter);
    // The digits F match any digit, so 0926FFFF selects every meter whose number begins with 0926.
    const Result read = Read({"--tcp", host->HostPort(), "--secondary", "0926FFFF", "--timeout", "300"});
    EXPECT_EQ(read, Decoded({sim::SampleTelegram()}, {}));
}

TEST_F(ZorvikRead, NoUsableAnswerIsOneLineNamingTheHostAndWhatWentWrong) {
    UseTelegrams({sim::SampleTelegram()});
    meter->Misbehave(sim::Fault::BrokenChecksum);
    Result read = ReadMeter({});
    EXPECT_EQ(read.status, 3);
    EXPECT_EQ(read.out, "");
    // Comparing the whole text also proves that there is a single line, although two tries failed.
    EXPECT_EQ(read.err, "zorvik-read: " + host->HostPort() + ": REQ_UD2 to 5: checksum: computed 79, received 7A (2 tries)\n");

    // Nothing listens on this port, so the run fails while connecting and the message names no
    // request.
    const quint16 closedPort = sim::ClosedLoopbackPort();
    read = Read({"--tcp", QStringLiteral("127.0.0.1:%1").arg(closedPort), "--address", "5"});
    EXPECT_EQ(read.status, 3);
    EXPECT_EQ(read.err, QStringLiteral("zorvik-read: 127.0.0.1:%1: refused: connection refused\n").arg(closedPort));
}

// What was read before a failure is on standard output, whatever comes
// after it. (Over a pseudo-terminal, which refuses even parity, the link
// tests show the telegrams handed on before the next request.)
TEST_F(ZorvikRead, TelegramsReadBeforeAFailureAreKept) {
    const QByteArrayList three = sim::ThreeTelegrams();
    for (const sim::Fault fault : {sim::Fault::Silence, sim::Fault::BrokenChecksum}) {
        for (const char* format : {"text", "json", "tsv"}) {
            SCOPED_TRACE(std::string(format) + " " + std::to_string(static_cast<int>(fault)));
            // A new meter for each round, so that the count of spared answers starts again.
            UseTelegrams(three);
            meter->SpareFirst(2); // E5 and the first telegram
            // With two answers spared, the fault first hits the second telegram, so the output
            // must hold the report of three[0] and nothing else.
            meter->Misbehave(fault);
            const Result read = ReadMeter({"--all", "-f", format});
            EXPECT_EQ(read.status, 3);
            EXPECT_EQ(read.out, Decoded({three[0]}, {"-f", format}).out);
            // The end of the message depends on the fault, so the test holds it to the common
            // beginning and to one line.
            EXPECT_TRUE(read.err.startsWith("zorvik-read: " + host->HostPort() + ": REQ_UD2 to 5: ") &&
                        read.err.count('\n') == 1)
                << read.err.toStdString();
        }
    }
}

TEST_F(ZorvikRead, AFailedLogWriteEndsTheRun) {
#ifdef Q_OS_UNIX
    // /dev/full can be opened, but every write to it fails for lack of space. The error thus comes
    // after the frame has been read, unlike a log that cannot be opened.
    const Result read = ReadMeter({"--log", "/dev/full"});
    EXPECT_EQ(read.status, 2);
    EXPECT_EQ(read.out, Decoded({sim::SampleTelegram()}, {}).out) << "the frame read is not lost";
    EXPECT_EQ(read.err, "zorvik-read: cannot write /dev/full: No space left on device\n");
#else
    GTEST_SKIP() << "/dev/full is a POSIX device";
#endif
}

TEST_F(ZorvikRead, TheTelegramCapIsSaid) {
    // Without the third telegram none ends the series, so the run ends at its own limit of 32.
    const QByteArrayList endless = sim::ThreeTelegrams().first(2); // both announce more
    UseTelegrams(endless);
    const Result read = ReadMeter({"--all", "-f", "json"});
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out.count('\n'), 32);
    // The newline at the start of the expected text means that the message follows other output on
    // standard error and stands on its own line.
    EXPECT_TRUE(read.err.endsWith("\nzorvik-read: stopped after 32 telegrams, though the meter announces more\n"))
        << read.err.toStdString();
}

#ifdef Q_OS_UNIX
// The terminal that standard error goes to, as the far end of a pseudo-terminal.
class Terminal {
public:
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    Terminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
        // The far end can be opened only after grantpt and unlockpt, so both are done before
        // Device() can be called.
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
    }
    ~Terminal() { ::close(master_); }
    // A copy would close the same descriptor a second time.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // ptsname returns a static buffer that a later call may overwrite, so the name is copied at
    // once.
    [[nodiscard]] QString Device() const { return QString::fromLocal8Bit(ptsname(master_)); }
    // What has been shown so far.
    QByteArray Shown() {
        QByteArray shown;
        char buffer[4096];
        const int flags = fcntl(master_, F_GETFL);
        // Without O_NONBLOCK the loop would hang once everything shown has been read. With it,
        // read returns -1 and the loop ends; the old flags are put back afterwards. What is read
        // is consumed, so a second call gives newer output only.
        fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        for (ssize_t count; (count = ::read(master_, buffer, sizeof buffer)) > 0;) shown.append(buffer, count);
        fcntl(master_, F_SETFL, flags);
        return shown;
    }

private:
    int master_;
};

TEST_F(ZorvikRead, ScanShowsItsProgressOnATerminalOnly) {
    UseTelegrams({sim::SampleTelegram()});
    host = std::make_unique<sim::SimTcpMeter>(*meter);
    Terminal terminal;
    QProcess process;
    SetLanguage(process);
    // Standard error bypasses the pipe, so scan.err has nothing to check and the progress is read
    // from the terminal instead.
    process.setStandardErrorFile(terminal.Device());
    process.start(ZORVIK_READ, {"--tcp", host->HostPort(), "--scan", "--from", "4", "--to", "6", "--timeout", "300", "--retries", "0"});
    const Result scan = Finish(process);
    EXPECT_EQ(scan.status, 0);
    EXPECT_EQ(scan.out, "5\tE5\n");
    // Read after the run has ended, so that the last progress line is included. Until then the
    // output waits in the terminal's buffer, which a scan of three addresses does not fill.
    const QByteArray shown = terminal.Shown();
    for (const char* step : {"SND_NKE to 4", "SND_NKE to 5", "SND_NKE to 6"}) EXPECT_TRUE(shown.contains(step)) << shown.constData();
    EXPECT_TRUE(shown.endsWith("\r")) << "the line is cleared at the end";
}

// A relative path names a file of the current folder, not of /dev: it is
// opened and read; a pseudo-terminal refuses even parity, so it is used
// without, and a warning says so.
TEST_F(ZorvikRead, ARelativeSerialPathIsTheCurrentFoldersFile) {
    UseTelegrams({sim::SampleTelegram()});
    const sim::SimPtyMeter line(*meter);
    // The link gives the device a name in the temporary folder, which becomes the working
    // directory below.
    ASSERT_TRUE(QFile::link(line.Device(), dir.filePath("meter")));
    QProcess process;
    SetLanguage(process, "ru_RU.UTF-8");
    process.setWorkingDirectory(dir.path());
    process.start(ZORVIK_READ, QStringList{"--serial", "meter"} + Asking());
    const Result read = Finish(process);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out, Decoded({sim::SampleTelegram()}, {}).out);
    // The text in parentheses is the reason for the refusal and is left open; the words around it
    // are fixed.
    EXPECT_TRUE(read.err.startsWith("zorvik-read: warning: meter: even parity refused (") &&
                read.err.endsWith("); used without parity\n"))
        << read.err.toStdString();
}
#endif

TEST_F(ZorvikRead, LogAppendsTimeAndHexThatZorvikDecodeReplays) {
    const QString log = dir.filePath("meter.log");
    // One second of slack at the lower bound, so that rounding in the logged time cannot fail the
    // test.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_EQ(ReadMeter({"--log", log}).status, 0);
    // The second run must add to the file: had it overwritten the first line, the split below
    // would give two parts, not three.
    ASSERT_EQ(ReadMeter({"--log", log}).status, 0);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the final newline
    QByteArray hexColumn;
    for (const QByteArray& line : lines.first(2)) {
        const QList<QByteArray> fields = line.split('\t');
        ASSERT_EQ(fields.size(), 2);
        const QDateTime time = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODateWithMs);
        EXPECT_TRUE(time.isValid() && time >= before && time <= QDateTime::currentDateTimeUtc()) << fields[0].constData();
        // fromHex skips characters that are not hex digits, so this checks the bytes and not how
        // they are spaced.
        EXPECT_EQ(QByteArray::fromHex(fields[1]), sim::SampleTelegram());
        hexColumn += fields[1] + '\n';
    }
    const Result replay = RunProgram(ZORVIK_DECODE, {"--lines", "-f", "json"}, hexColumn);
    EXPECT_EQ(replay.status, 0);
    EXPECT_EQ(replay.out.count('\n'), 2);
}

TEST_F(ZorvikRead, ScanListsTheAnsweringAddresses) {
    UseTelegrams({sim::SampleTelegram()});
    host = std::make_unique<sim::SimTcpMeter>(*meter);
    const QStringList line = {"--tcp", host->HostPort(), "--scan", "--timeout", "300", "--retries", "0"};
    // Standard error is a pipe here, and its expected text is empty: no progress is shown without
    // a terminal.
    EXPECT_EQ(Read(line + QStringList{"--from", "3", "--to", "7"}), (Result{0, "5\tE5\n", ""}));
    const Result none = Read(line + QStringList{"--from", "6", "--to", "7"});
    EXPECT_EQ(none, (Result{3, "", "zorvik-read: " + host->HostPort() + ": no meter answered at 6-7\n"}));
    // The host already running serves this same meter, so the fault takes effect without building
    // a new one. A garbled answer is listed as a collision and still counts as found, hence status
    // 0.
    meter->Misbehave(sim::Fault::Garble);
    EXPECT_EQ(Read(line + QStringList{"--from", "5", "--to", "5"}), (Result{0, "5\tcollision\n", ""}));
}

// No meter is needed: each mistake must be found before any connection is tried, or the run to a
// host like h:1 would end with status 3, not 2.
TEST(ZorvikReadUsage, MistakesAreUsageErrors) {
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--address", "5"}, "give either --tcp HOST:PORT or --serial DEVICE"},
        {{"--tcp", "h:1", "--serial", "COM3", "--address", "5"}, "give either --tcp HOST:PORT or --serial DEVICE"},
        {{"--tcp", "h", "--address", "5"}, "--tcp wants HOST:PORT, not 'h'"},
        {{"--tcp", "h:1", "--baud", "9600", "--address", "5"}, "--baud belongs to --serial"},
        {{"--serial", "COM3", "--baud", "fast", "--address", "5"}, "--baud wants a speed in baud, not 'fast'"},
        {{"--tcp", "h:1"}, "give either --address N or --secondary ID"},
        {{"--tcp", "h:1", "--address", "5", "--secondary", "1"}, "give either --address N or --secondary ID"},
        {{"--tcp", "h:1", "--address", "255"}, "--address wants 0-254, not '255'"},
        {{"--tcp", "h:1", "--secondary", "0926A317"}, "--secondary wants up to 8 digits (F: any), not '0926A317'"},
        {{"--tcp", "h:1", "--address", "5", "-f", "xml"}, "unknown format 'xml': use text, tsv, json or explain"},
        {{"--tcp", "h:1", "--address", "5", "--fields"}, "--fields goes with --format json"},
        {{"--tcp", "h:1", "--address", "5", "--timeout", "0"}, "--timeout wants milliseconds, not '0'"},
        {{"--tcp", "h:1", "--address", "5", "--gap", "x"}, "--gap wants milliseconds, not 'x'"},
        {{"--serial", "", "--address", "5"}, "--serial wants a device, not ''"},
        {{"--tcp", "h:1", "--address", "5", "--retries", "-1"}, "--retries wants 0 to 10, not '-1'"},
        {{"--tcp", "h:1", "--address", "5", "--from", "1"}, "--from and --to go with --scan"},
        {{"--tcp", "h:1", "--scan", "--address", "5"}, "--address does not go with --scan"},
        {{"--tcp", "h:1", "--scan", "--to", "251"}, "--to wants an address 0-250, not '251'"},
        {{"--tcp", "h:1", "--scan", "--from", "9", "--to", "8"}, "--from is above --to"},
        {{"--tcp", "h:1", "--address", "5", "extra"}, "unexpected argument 'extra'"},
        {{"--tcp", "h:1", "--address", "5", "--log", "/nonexistent/dir/meter.log"},
         "cannot write /nonexistent/dir/meter.log: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result r = Read(c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // The log that cannot be opened gets the same hint as the option mistakes, whereas the
        // failed write to /dev/full ends without it.
        EXPECT_EQ(r.err, QStringLiteral("zorvik-read: %1\nTry 'zorvik-read --help'.\n").arg(c.message));
    }
}

} // namespace
