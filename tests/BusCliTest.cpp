// zorvik-read on a simulated bus of several meters, as a user commissioning
// it would run it: the search, the scan, the commands that change a meter,
// raw bytes, polling until Ctrl+C, and the monitor of the line.

#include "ProgramRun.h"
#include "QtPrinting.h"
#include "SimHosts.h"
#include "SimulatedBus.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

using namespace Qt::StringLiterals;

// An upper limit for a loaded machine; the waits end as soon as what they wait for has happened.
constexpr int Patience = 60'000; // ms

Result Read(const QStringList& arguments) { return Run(ZORVIK_READ, arguments); }

// A file that cannot be opened gives no lines, so a log may be polled before the program has
// created it. A line still being written has no newline yet and is dropped with the last piece.
QByteArrayList LinesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArrayList lines = file.readAll().split('\n');
    lines.removeLast(); // after the final newline
    return lines;
}

// Three meters on one simulated bus behind a TCP port. Each test gets its own fixture, so an
// address or speed changed in one does not reach the next. The bus is declared before the host
// that serves it, and so outlives it.
class ZorvikReadBus : public testing::Test {
protected:
    ZorvikReadBus() {
        // Two IDs begin with 6000 and the third with 7000, so the mask 6000FFFF picks out exactly
        // the first two. The second meter also differs in manufacturer, version and medium, to
        // show that these are read from the meter.
        bus.Add(5, "60001111");
        bus.Add(9, "60002222", 0x2C2D, 3, 7);
        bus.Add(11, "70003333");
    }

    // Silence costs 300 ms and is not tried again, which keeps scans and expected timeouts short.
    QStringList Line() const { return {"--tcp", host.HostPort(), "--timeout", "300", "--retries", "0"}; }

    sim::SimulatedBus bus;
    sim::SimTcpMeter host{bus};
    QTemporaryDir dir;
};

TEST_F(ZorvikReadBus, SearchPrintsEachMeterInTheChosenFormat) {
    const struct {
        const char* format;
        const char* out;
    } cases[] = {
        {"text", "ID 60001111, manufacturer SVT, version 1, medium 4, primary address 5\n"
                 "ID 60002222, manufacturer KAM, version 3, medium 7, primary address 9\n"},
        {"tsv", "60001111\tSVT\t1\t4\t5\n60002222\tKAM\t3\t7\t9\n"},
        {"json", R"({"id":"60001111","manufacturer":"SVT","version":1,"medium":4,"primary":5})"
                 "\n"
                 R"({"id":"60002222","manufacturer":"KAM","version":3,"medium":7,"primary":9})"
                 "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const Result search = Read(Line() + QStringList{"--search", "--mask", "6000FFFF", "-f", c.format});
        EXPECT_EQ(search.status, 0);
        EXPECT_EQ(search.out, c.out);
        // The number of selections and the seconds are left open, as they depend on the search and
        // the machine; the rest of the line is fixed.
        EXPECT_TRUE(search.err.contains(
            QRegularExpression(u"^zorvik-read: 2 meters found with \\d+ selections in \\d+ s\n$"_s)))
            << search.err.toStdString();
    }
    // A search that finds nothing ends with status 3, so that a script can tell it from one that
    // found meters.
    const Result none = Read(Line() + QStringList{"--search", "--mask", "8FFFFFFF"});
    EXPECT_EQ(none.status, 3);
    EXPECT_TRUE(none.err.endsWith(": no meter answered to 8FFFFFFF\n")) << none.err.toStdString();
}

// A long scan shows each address that answered at once, not at its end.
TEST_F(ZorvikReadBus, ScanPrintsEachAddressAsItAnswers) {
    QProcess scan;
    SetLanguage(scan);
    // Of the 26 addresses from 5 to 30 three have a meter. The other 23 take 300 ms each, about 7
    // seconds in all, so the program is still at work when its first line arrives.
    scan.start(ZORVIK_READ, Line() + QStringList{"--scan", "--from", "5", "--to", "30"});
    ASSERT_TRUE(scan.waitForReadyRead(Patience));
    EXPECT_EQ(scan.state(), QProcess::Running) << "twenty silent addresses are still to come";
    // Takes the first line out of the process's output, so the result below holds the other two
    // only.
    EXPECT_EQ(scan.readLine(), "5\tE5\n");
    const Result rest = Finish(scan);
    EXPECT_EQ(rest.status, 0);
    EXPECT_EQ(rest.out, "9\tE5\n11\tE5\n");
}

// The announcement goes to standard error and the confirmation to standard output. The steps share
// one bus and build on each other: after the first the meter is at 7, so the later ones address 9
// and 11.
TEST_F(ZorvikReadBus, CommandsSayWhatTheyWillDoThenDoItAndConfirm) {
    const auto& meters = bus.Meters();
    Result run = Read(Line() + QStringList{"--address", "5", "--set-address", "7"});
    EXPECT_EQ(run, (Result{0, "the meter answers at 7\n",
                           "zorvik-read: setting the primary address of the meter at 5 to 7 (SND_UD to 5, CI 51)\n"}));
    EXPECT_EQ(meters[0]->Primary(), 7);

    run = Read(Line() + QStringList{"--secondary", "60002222", "--reset"});
    EXPECT_EQ(run, (Result{0, "the meter confirmed the reset\n",
                           "zorvik-read: resetting the application of the meter 60002222 (SND_UD to 253, CI 50)\n"}));
    EXPECT_EQ(meters[1]->Resets(), 1);

    run = Read(Line() + QStringList{"--address", "11", "--set-baud", "4800"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "zorvik-read: switching the meter at 11 to 4800 baud (SND_UD to 11, CI BC)\n");
    EXPECT_EQ(meters[2]->Baud(), 4800);

    // A short frame to address 9: the checksum 49 is 40 + 09. The same option takes bytes written
    // together or, as in the next call, with blanks.
    run = Read(Line() + QStringList{"--send", "1040094916"});
    EXPECT_EQ(run, (Result{0, "E5\n", "zorvik-read: sending 5 bytes to " + host.HostPort() + ": 10 40 09 49 16\n"}));
    run = Read(Line() + QStringList{"--send", "10 40 FE 3E 16"});
    EXPECT_EQ(run.out, "E5 E5 E5\n") << "every meter answers at 254";
    run = Read(Line() + QStringList{"--send", "1040204016"});
    EXPECT_EQ(run.status, 3);
    // The first line is the announcement of the bytes sent; what follows it is the timeout.
    EXPECT_EQ(run.err.section(QLatin1Char('\n'), 1),
              "zorvik-read: " + host.HostPort() + ": timeout: no answer within 300 ms\n");
}

#ifdef Q_OS_UNIX
// Over a serial line the meter is reached again at its new speed.
TEST_F(ZorvikReadBus, SetBaudTalksAtTheNewSpeedOverASerialLine) {
    // Puts the same bus on a pseudo-terminal as well, since a speed means something on a serial
    // line only. Index 1 below is the meter at address 9.
    const sim::SimPtyMeter line(bus);
    const QStringList serial = {"--serial", line.Device(), "--timeout", "300", "--retries", "0"};
    const Result run = Read(serial + QStringList{"--address", "9", "--set-baud", "9600"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "the meter answers at 9600 baud\n");
    EXPECT_EQ(bus.Meters()[1]->Baud(), 9600);
    // The switch lasts beyond the run that made it: a new run at the default speed gets no answer,
    // and one that names 9600 baud does.
    EXPECT_EQ(Read(serial + QStringList{"--address", "9"}).status, 3) << "deaf at 2400 baud";
    EXPECT_EQ(Read(serial + QStringList{"--address", "9", "--baud", "9600", "--parity", "none"}).status, 0);
}
#endif

// Wrong or ambiguous arguments end with status 2, an empty standard output and the reason, before
// a byte goes to the line. The cases cover an address that may reach several meters, values out of
// range or malformed, and options that do not go together.
TEST_F(ZorvikReadBus, AWriteToWhicheverMeterAnswersIsRefused) {
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--address", "254", "--reset"},
         "--reset wants one meter: address 254 reaches whichever meter answers there, not one meter by its address"},
        {{"--secondary", "6000FFFF", "--set-address", "3"},
         "--set-address wants one meter: the secondary address 6000FFFF has open digits: it may select several meters"},
        {{"--address", "5", "--set-address", "5"}, "--set-address: the meter is at 5 already"},
        {{"--address", "5", "--set-baud", "1000"},
         "--set-baud wants 300, 600, 1200, 2400, 4800, 9600, 19200 or 38400, not '1000'"},
        {{"--scan", "--search"}, "--scan and --search are two commands: give one"},
        {{"--send", "10 4"}, "--send wants bytes in hex, not '10 4'"},
        {{"--address", "5", "--meters", "list"}, "--meters goes with --every"},
        {{"--address", "5", "--every", "5x"},
         "--every wants a number of seconds, minutes or hours (30s, 15m, 1h), not '5x'"},
        {{"--search", "--address", "5"}, "--address does not go with --search"},
        {{"--address", "5", "--mask", "6FFFFFFF"}, "--mask goes with --search"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Result run = Read(Line() + c.arguments);
        EXPECT_EQ(run, (Result{2, "", QStringLiteral("zorvik-read: %1\nTry 'zorvik-read --help'.\n").arg(c.message)}));
    }
    // The commands would have left a request in a meter's record, so empty records show that the
    // refusal came first.
    for (const auto& meter : bus.Meters())
        EXPECT_EQ(meter->Requests().size(), 0) << "nothing sent";
}

#ifdef Q_OS_UNIX
// Round after round until Ctrl+C; a meter that does not answer is an error
// line in the log and the next one is read all the same.
TEST_F(ZorvikReadBus, PollingGoesOnPastFailuresUntilCtrlCAndLeavesTheLogWhole) {
    const QString list = dir.filePath("meters");
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A comment and a blank line are to be skipped. The list mixes primary and secondary
    // addresses, and 42, where no meter is, comes last.
    file.write("# the bus\n5\n\n60002222\n42\n");
    file.close();
    const QString log = dir.filePath("meters.log");
    QProcess poll;
    SetLanguage(poll);
    poll.start(ZORVIK_READ, Line() + QStringList{"--meters", list, "--every", "1s", "--log", log, "-f", "json"});
    ASSERT_TRUE(poll.waitForStarted());
    // Counts the failed reads logged so far; it reads the log anew at each call while the program
    // is still writing it.
    const auto errorLines = [&] {
        const QByteArrayList lines = LinesOf(log);
        return std::count_if(lines.begin(), lines.end(),
                             [](const QByteArray& line) { return line.contains("\terror: "); });
    };
    // With 42 last in the list, its second error means that two whole rounds are in the log, and
    // so at least 2 × 2 = 4 frames.
    for (QDeadlineTimer patience(Patience); errorLines() < 2 && !patience.hasExpired();)
        QThread::msleep(50);
    ASSERT_GE(errorLines(), 2) << "two rounds";
    ::kill(static_cast<pid_t>(poll.processId()), SIGINT);
    const Result polled = Finish(poll);
    // Ctrl+C is the ordinary way to end polling, so the status is 0 in spite of the failed reads.
    EXPECT_EQ(polled.status, 0);
    EXPECT_TRUE(polled.err.endsWith("zorvik-read: stopped\n")) << polled.err.toStdString();
    EXPECT_TRUE(polled.err.contains(host.HostPort() + ": SND_NKE to 42: timeout: no answer within 300 ms (1 try)\n"));

    const QByteArrayList lines = LinesOf(log);
    int frames = 0;
    for (const QByteArray& line : lines) {
        const QByteArrayList fields = line.split('\t');
        // Each log line is a time, a tab, and then a frame in hex or an error. Two fields are
        // needed before the second is looked at.
        ASSERT_EQ(fields.size(), 2) << line.constData();
        EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODateWithMs).isValid());
        if (fields[1].startsWith("error: ")) continue;
        ++frames;
        EXPECT_EQ(QByteArray::fromHex(fields[1]).size(), 24) << "a whole frame";
    }
    EXPECT_GE(frames, 4) << "both meters in each round";
    // Holds for the round that Ctrl+C cut short too: no frame is in the log without its report, or
    // the reverse.
    EXPECT_EQ(polled.out.count('\n'), frames) << "each frame logged is reported, a JSON line each";
}
#endif

TEST_F(ZorvikReadBus, TheMonitorHasEveryByteWithItsTimeAndDirection) {
    const QString monitor = dir.filePath("line.txt");
    ASSERT_EQ(Read(Line() + QStringList{"--address", "5", "--monitor", monitor}).status, 0);
    QByteArray sent;
    QByteArray received;
    // How the bytes are cut into lines depends on how they arrive, so the pieces are joined by
    // direction before they are compared.
    for (const QByteArray& line : LinesOf(monitor)) {
        const QByteArrayList fields = line.split('\t');
        ASSERT_EQ(fields.size(), 3) << line.constData();
        EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODateWithMs).isValid());
        ASSERT_TRUE(fields[1] == "TX" || fields[1] == "RX") << line.constData();
        (fields[1] == "TX" ? sent : received) += QByteArray::fromHex(fields[2]);
    }
    // SND_NKE to address 5 (checksum 40 + 05 = 45), then REQ_UD2 (7B + 05 = 80). The meter answers
    // the first with the single byte E5 and the second with its 24-byte frame.
    EXPECT_EQ(sent, QByteArray::fromHex("1040054516107B058016"));
    EXPECT_EQ(received.size(), 1 + 24);
    EXPECT_EQ(received.first(1), QByteArray::fromHex("E5"));
}

} // namespace
