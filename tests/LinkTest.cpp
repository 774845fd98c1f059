// The link layer against a simulated meter, over TCP on the loopback
// interface and over a pseudo-terminal opened as a serial port. Timeouts are
// short, so a silent meter costs a fraction of a second.

#include "BackgroundRead.h"
#include "BothLines.h"
#include "Endpoint.h"
#include "LinkError.h"
#include "MessageOf.h"
#include "MeterLink.h"
#include "QtPrinting.h"
#include "SimFrames.h"
#include "SimHosts.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <variant>

using namespace meterlink;
using namespace Qt::StringLiterals;
using sim::Fault;
using std::chrono::milliseconds;

namespace {

// The expected telegrams and messages below spell this address out as 05 and 5, so they hold only
// while it is 5.
constexpr std::uint8_t Primary = sim::MeterAddress;
// The whole answer within 300 + 500 + 120 ms.
constexpr LinkTiming ShortTiming{milliseconds{300}, milliseconds{120}, milliseconds{500}};
constexpr milliseconds SlowGap{20};     // well inside the inter-byte timeout
constexpr milliseconds LatePause{100};  // a second reply after the master has asked again
// A roomy gap, so that a busy machine keeps the meter's pauses inside it: a
// trickle well inside the gap that passes the deadline (25 bytes), and an
// answer past the answer timeout that comes before the gap after it ends.
constexpr LinkTiming RoomyGap{milliseconds{300}, milliseconds{400}, milliseconds{300}};
// 25 bytes at this pace need about 2.4 s, while the RoomyGap deadline is 300 + 300 + 400 = 1000
// ms. Each pause alone is well below the 400 ms gap.
constexpr milliseconds TrickleGap{100};
// Past the 300 ms answer timeout, but before 300 + 400 = 700 ms, when the gap after it ends.
constexpr milliseconds LateAnswer{450};

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// Runs each test against a fresh simulated meter on the line named by the parameter. A test sets
// the meter's fault, reads through the real link, then compares the telegrams or the error text,
// and often the requests the meter saw.
class LinkTest : public testing::TestWithParam<Line> {
protected:
    // Sets up just one of tcp and pty; Where() tells by pty which line is in use.
    void SetUp() override {
        if (GetParam() == Line::Tcp) {
            tcp = std::make_unique<sim::SimTcpMeter>(meter);
        } else {
#ifdef Q_OS_UNIX
            pty = std::make_unique<sim::SimPtyMeter>(meter);
#else
            // A skip in SetUp also keeps the test body from running, which would otherwise find
            // neither line.
            GTEST_SKIP() << "pseudo-terminals are a POSIX matter";
#endif
        }
    }

    Endpoint Where() const {
#ifdef Q_OS_UNIX
        if (pty) return SerialEndpoint{pty->Device(), DefaultBaud, false};
#endif
        return TcpEndpoint{"127.0.0.1", tcp->Port()};
    }
    // The link's error messages begin with this name: the device path for a serial line, host:port
    // for TCP.
    QString Name() const { return std::visit([](const auto& e) { return NameOf(e); }, Where()); }
    static QString NameOf(const SerialEndpoint& serial) { return serial.device; }
    static QString NameOf(const TcpEndpoint& tcp) { return QStringLiteral("%1:%2").arg(tcp.host).arg(tcp.port); }

    ReadRequest Request() const {
        ReadRequest request;
        request.endpoint = Where();
        request.address = Primary;
        request.timing = ShortTiming;
        // One repeat after the first try, hence the "(2 tries)" in the messages expected below.
        request.retries = 1;
        return request;
    }

    ReadRequest AllTelegrams() const {
        ReadRequest request = Request();
        request.allTelegrams = true;
        return request;
    }

    // If ReadMeter throws, the telegrams gathered so far are lost with the list. A test that needs
    // them calls ReadMeter with its own callback.
    QByteArrayList Read(const ReadRequest& request) {
        QByteArrayList telegrams;
        ReadMeter(request, [&](const QByteArray& frame) { telegrams.append(frame); });
        return telegrams;
    }

    // What the read failed with.
    QString Failure(const ReadRequest& request) {
        return QString::fromStdString(MessageOf<LinkError>([&] { Read(request); }));
    }

    // Declared before the lines that are built on it, so that it is destroyed after them.
    sim::SimulatedMeter meter{Primary, sim::ThreeTelegrams()};
    std::unique_ptr<sim::SimTcpMeter> tcp;
#ifdef Q_OS_UNIX
    std::unique_ptr<sim::SimPtyMeter> pty;
#endif
};

INSTANTIATE_TEST_SUITE_P(BothLines, LinkTest, testing::Values(Line::Tcp, Line::Pty), LineName);

// The first telegram announces more, but without allTelegrams the read ends there. The first
// REQ_UD2 after the reset has the frame count bit set: 7B, not 5B.
TEST_P(LinkTest, ResetsThenReadsTheFirstTelegram) {
    EXPECT_EQ(Read(Request()), QByteArrayList{sim::ThreeTelegrams()[0]});
    EXPECT_EQ(meter.Requests(), (QByteArrayList{Hex("1040054516"), Hex("107B058016")}));
}

TEST_P(LinkTest, AllTelegramsWhileTheLastRecordIsDif1F) {
    // The third telegram has no final 1F, so no fourth request follows it.
    ReadRequest request = Request();
    request.allTelegrams = true;
    EXPECT_EQ(Read(request), sim::ThreeTelegrams());
    // The frame count bit toggles after each good exchange.
    EXPECT_EQ(meter.Requests(),
              (QByteArrayList{Hex("1040054516"), Hex("107B058016"), Hex("105B056016"), Hex("107B058016")}));
}

TEST_P(LinkTest, ARepeatAfterAFailedExchangeKeepsTheFrameCountBit) {
    ReadRequest request = Request();
    request.allTelegrams = true;
    // Spoils the first REQ_UD2's answer once, as SND_NKE is answered by a single E5 with no
    // checksum to break. So 7B goes out twice.
    meter.Misbehave(Fault::BrokenChecksum, 1);
    QByteArrayList telegrams;
    ReadMeter(request, [&](const QByteArray& frame) {
        telegrams.append(frame);
        // Set from the callback, after the first telegram has been accepted and before the second
        // is asked for, so the fault falls on 5B. The third telegram is then asked for once, with
        // 7B.
        if (telegrams.size() == 1) meter.Misbehave(Fault::BreakOff, 1); // spoil the second telegram's first sending
    });
    EXPECT_EQ(telegrams, sim::ThreeTelegrams());
    EXPECT_EQ(meter.Requests(), (QByteArrayList{Hex("1040054516"), Hex("107B058016"), Hex("107B058016"),
                                                Hex("105B056016"), Hex("105B056016"), Hex("107B058016")}));
}

TEST_P(LinkTest, SelectsBySecondaryAddressWithWildcards) {
    for (const char16_t* id : {u"09264317", u"0926FFFF", u"FFFFFFFF"}) {
        SCOPED_TRACE(QString::fromUtf16(id).toStdString());
        ReadRequest request = Request();
        request.address = *ParseSecondaryId(id);
        EXPECT_EQ(Read(request), QByteArrayList{sim::ThreeTelegrams()[0]});
        // The meter keeps its requests from one ID to the next, so only the last three belong to
        // this read.
        const QByteArrayList requests = meter.Requests().mid(meter.Requests().size() - 3);
        ASSERT_EQ(requests.size(), 3);
        EXPECT_EQ(requests[0], Hex("1040FD3D16"));
        EXPECT_EQ(requests[1], SelectionFrame(*ParseSecondaryId(id)));
        // Once selected, the meter is read through address 253 (FD), not its own: 7B + FD = 178
        // gives the checksum 78.
        EXPECT_EQ(requests[2], Hex("107BFD7816"));
    }
}

TEST_P(LinkTest, AnotherSecondaryAddressIsNotSelected) {
    ReadRequest request = Request();
    request.address = *ParseSecondaryId(u"12345678");
    EXPECT_EQ(Failure(request), Name() + ": SND_UD to 253 (select): timeout: no answer within 300 ms (2 tries)");
}

// Faults that a repeat of the request, or the reader's framing, overcomes.
TEST_P(LinkTest, RecoversFromPassingFaults) {
    // Three requests are SND_NKE, REQ_UD2 and one repeat of either. Two mean no repeat: bytes
    // ahead of the frame are passed over, and pauses of 20 ms stay within the 120 ms gap.
    const struct {
        Fault fault;
        int replies;
        int requests; // SND_NKE and REQ_UD2, with their repeats
    } cases[] = {
        {Fault::Silence, 1, 3},        {Fault::BrokenChecksum, 1, 3}, {Fault::BreakOff, 1, 3},
        {Fault::ExtraByte, 1, 3},      {Fault::AckForFrame, 1, 3},    {Fault::Garble, 1, 3},
        {Fault::GarbageFirst, -1, 2},  {Fault::SlowBytes, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        meter.Misbehave(c.fault, c.replies, SlowGap);
        // Requests add up over the rows, so each row counts from here.
        const qsizetype before = meter.Requests().size();
        EXPECT_EQ(Read(Request()), QByteArrayList{sim::ThreeTelegrams()[0]});
        EXPECT_EQ(meter.Requests().size() - before, c.requests);
    }
}

TEST_P(LinkTest, LastingFaultsEndInOneLineNamingTheLineAndWhatWentWrong) {
    // Silence and Garble already spoil the answer to SND_NKE; the other faults let its E5 through
    // and show at REQ_UD2. The stop byte 67 is the frame's own checksum, as the checksum row
    // computes it, moved one place on by the extra byte.
    const struct {
        Fault fault;
        const char* what;
    } cases[] = {
        {Fault::Silence, "SND_NKE to 5: timeout: no answer within 300 ms (2 tries)"},
        {Fault::Garble, "SND_NKE to 5: several meters answered: E1 7F (2 tries)"},
        {Fault::BrokenChecksum, "REQ_UD2 to 5: checksum: computed 67, received 68 (2 tries)"},
        {Fault::BreakOff, "REQ_UD2 to 5: timeout: 13 of 25 bytes, then silence (2 tries)"},
        {Fault::ExtraByte, "REQ_UD2 to 5: framing: stop byte 67, not 16 (2 tries)"},
        {Fault::AckForFrame, "REQ_UD2 to 5: E5 where a frame was expected (2 tries)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a count the fault stays until the next call, so it outlasts the repeat.
        meter.Misbehave(c.fault);
        EXPECT_EQ(Failure(Request()), Name() + ": " + c.what);
    }
}

TEST_P(LinkTest, ADroppedLineIsNotRetried) {
    meter.Misbehave(Fault::Drop);
    // Over TCP the E5 comes before the line goes; a pseudo-terminal may lose it.
    const QString failure = Failure(Request());
    // The loss may be noticed while waiting for the E5 or only at the next request, so either step
    // is right.
    const QRegularExpression stepThenClosed(u"^(SND_NKE|REQ_UD2) to 5: closed: "_s);
    // The name is checked first, so that sliced() stays within the text and the pattern's ^ falls
    // on the step.
    EXPECT_TRUE(failure.startsWith(Name() + ": ") && failure.sliced(Name().size() + 2).contains(stepThenClosed))
        << failure.toStdString();
    // One request although a retry is allowed: a lost line ends the read at once.
    EXPECT_EQ(meter.Requests().size(), 1);
}

// A meter that sends its bytes just inside the gap cannot hold the master
// beyond the deadline of a whole answer.
TEST_P(LinkTest, ATrickleEndsAtTheDeadlineOfTheWholeAnswer) {
    meter.Misbehave(Fault::SlowBytes, sim::SimulatedMeter::Always, TrickleGap);
    ReadRequest request = Request();
    request.timing = RoomyGap;
    // With a single try the message says "(1 try)", and the test waits out one deadline only.
    request.retries = 0;
    const QString failure = Failure(request);
    const QString step = Name() + ": REQ_UD2 to 5: timeout: ";
    // How many bytes arrive within the deadline depends on how busy the machine is, so that number
    // is left out of the comparison.
    EXPECT_TRUE(failure.startsWith(step) && failure.endsWith(" of 25 bytes within 1000 ms (1 try)")) << failure.toStdString();
}

// An answer that is not the meter's answer to this request is a failed try:
// once, it is repeated; always, the read fails saying why.
TEST_P(LinkTest, AnswersThatDoNotFitTheRequestAreFailedTries) {
    const struct {
        Fault fault;
        const char* what;
    } cases[] = {
        {Fault::WrongAddress, "REQ_UD2 to 5: answer from address 12 to a request for 5 (2 tries)"},
        {Fault::MasterControl, "REQ_UD2 to 5: answer with C field 53, not RSP_UD (2 tries)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For one reply only, so the count below is SND_NKE, REQ_UD2 and its repeat.
        meter.Misbehave(c.fault, 1);
        const qsizetype before = meter.Requests().size();
        EXPECT_EQ(Read(Request()), QByteArrayList{sim::ThreeTelegrams()[0]});
        EXPECT_EQ(meter.Requests().size() - before, 3);
        // The same fault again, now lasting, so the repeat fails as well and the reason reaches
        // the caller.
        meter.Misbehave(c.fault);
        EXPECT_EQ(Failure(Request()), Name() + ": " + c.what);
    }
}

TEST_P(LinkTest, TheSelectedMeterAnswersWithItsOwnId) {
    meter.Misbehave(Fault::OtherMeter);
    ReadRequest request = Request();
    // The wildcards leave the last four digits open, but 99999999 does not match the fixed 0926,
    // so the answer is refused.
    request.address = *ParseSecondaryId(u"0926FFFF");
    EXPECT_EQ(Failure(request), Name() + ": REQ_UD2 to 253: answer of ID 99999999 to a selection of 0926FFFF (2 tries)");
}

// The read is by primary address, so there is no ID to compare with at first; the first telegram
// sets the one that later telegrams must match.
TEST_P(LinkTest, EveryTelegramOfAReadComesFromTheFirstOnesMeter) {
    QByteArrayList telegrams;
    const QString failure = QString::fromStdString(MessageOf<LinkError>([&] {
        ReadMeter(AllTelegrams(), [&](const QByteArray& frame) {
            telegrams.append(frame);
            // Switched only now, so the first telegram comes from the right meter and the next
            // from the other.
            meter.Misbehave(Fault::OtherMeter);
        });
    }));
    // The first telegram has already been handed over when the read fails, and the caller keeps
    // it.
    EXPECT_EQ(telegrams, QByteArrayList{sim::ThreeTelegrams()[0]});
    EXPECT_EQ(failure, Name() + ": REQ_UD2 to 5: answer of another meter: ID 99999999, manufacturer 4ED4, medium 04; "
                                "the first telegram's: ID 09264317, manufacturer 4ED4, medium 04 (2 tries)");
}

// What comes late after an answer is not taken for the next telegram.
TEST_P(LinkTest, ALateCopyOfATelegramIsPassedOver) {
    // The copy comes 100 ms after the answer, when the next request is already out, and so sits
    // where that request's answer is expected.
    meter.Misbehave(Fault::LateDuplicate, sim::SimulatedMeter::Always, LatePause);
    EXPECT_EQ(Read(AllTelegrams()), sim::ThreeTelegrams());
    EXPECT_EQ(meter.Requests().size(), 4) << "SND_NKE and three REQ_UD2, none repeated";
}

TEST_P(LinkTest, AnotherMetersFrameAfterAnAnswerIsAFailedTry) {
    meter.Misbehave(Fault::Leftover, 1, LatePause);
    EXPECT_EQ(Read(AllTelegrams()), sim::ThreeTelegrams());
    // SND_NKE, then one, two and one REQ_UD2 for the three telegrams. Unlike a late copy of the
    // meter's own telegram, a foreign frame costs a try.
    EXPECT_EQ(meter.Requests().size(), 5) << "the second telegram asked for twice";
}

// The reply begins with E5, a good acknowledgement by itself, so the link must look at what
// follows before it takes the selection as done.
TEST_P(LinkTest, AGarbledSelectionIsACollision) {
    meter.Misbehave(Fault::AckCollision);
    ReadRequest request = Request();
    request.address = *ParseSecondaryId(u"0926FFFF");
    EXPECT_EQ(Failure(request), Name() + ": SND_UD to 253 (select): several meters answered: E5 3F E5 (2 tries)");
}

TEST_P(LinkTest, ScanListsWhoAnswersAndCollisions) {
    const std::unique_ptr<Transport> transport = Open(Where());
    // No repeats, so a silent address costs one answer timeout.
    MeterLink link(*transport, ShortTiming, 0);
    EXPECT_EQ(link.Scan(4, 6).size(), 1);
    // The second scan uses the same link. A garbled answer still counts as a hit, marked as a
    // collision, since something is at that address.
    meter.Misbehave(Fault::Garble);
    const QList<ScanHit> hits = link.Scan(4, 6);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].address, 5);
    EXPECT_TRUE(hits[0].collision);
}

TEST_P(LinkTest, ScanDoesNotCreditALateAnswerToTheNextAddress) {
    const std::unique_ptr<Transport> transport = Open(Where());
    MeterLink link(*transport, RoomyGap, 0);
    // The E5 for address 5 comes at 450 ms, after its 300 ms have run out. It must not make a hit
    // of address 6, and 5 itself counts as silent.
    meter.Misbehave(Fault::LateAck, sim::SimulatedMeter::Always, LateAnswer);
    EXPECT_EQ(link.Scan(5, 6).size(), 0);
}

TEST_P(LinkTest, ACancelledReadSendsNothingMore) {
    // Set before the read begins, so not even SND_NKE may go out.
    const std::atomic<bool> cancelled = true;
    EXPECT_EQ(MessageOf<LinkError>([&] { ReadMeter(Request(), [](const QByteArray&) {}, &cancelled); }),
              (Name() + ": cancelled").toStdString());
    EXPECT_TRUE(meter.Requests().isEmpty());
}

// The window's way to read: the link works on a thread of its own and
// reports through signals; a cancel ends even a long wait.
TEST_P(LinkTest, ABackgroundReadWorksOffTheCallersThread) {
    BackgroundRead read;
    // Written on the thread that emits the signal and read on this one, hence atomic.
    std::atomic<QThread*> progressThread = nullptr;
    QObject::connect(
        &read, &BackgroundRead::Progress, &read, [&](const QString&) { progressThread = QThread::currentThread(); },
        Qt::DirectConnection);
    QSignalSpy finished(&read, &BackgroundRead::Finished);
    ASSERT_TRUE(read.Start(Request()));
    EXPECT_FALSE(read.Start(Request())) << "one read at a time";
    // The wait runs this thread's event loop, which delivers the signal from the worker.
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_EQ(finished[0][0].value<QByteArrayList>(), QByteArrayList{sim::ThreeTelegrams()[0]});
    EXPECT_NE(progressThread.load(), nullptr);
    EXPECT_NE(progressThread.load(), QThread::currentThread());
    EXPECT_FALSE(read.Running());
}

TEST_P(LinkTest, ACancelEndsABackgroundReadInTheMiddleOfAWait) {
    meter.Misbehave(Fault::Silence);
    ReadRequest request = Request();
    // Ten minutes, so a failure within the 10 s waited below can only come from the cancel.
    request.timing = {milliseconds{600'000}, milliseconds{600'000}};
    BackgroundRead read;
    QSignalSpy failed(&read, &BackgroundRead::Failed);
    ASSERT_TRUE(read.Start(request));
    // Once the meter has the request, the read waits for an answer that never comes.
    for (QDeadlineTimer patience(10'000); meter.Requests().isEmpty() && !patience.hasExpired();) QThread::msleep(5);
    read.Cancel();
    ASSERT_TRUE(failed.wait(10'000));
    EXPECT_EQ(failed[0][0].toString(), Name() + ": cancelled");
    // A cancelled wait is not a failed try, so the one retry is not used.
    EXPECT_EQ(meter.Requests().size(), 1);
}

// A gateway that takes no more connections (its queue full) leaves a
// connect waiting; a cancel ends that wait, not the connect timeout.
TEST(LinkOpen, ACancelEndsAWaitForAConnection) {
    QTcpServer gateway;
    gateway.setListenBacklogSize(0);
    ASSERT_TRUE(gateway.listen(QHostAddress::LocalHost, 0));
    // Holds on to the sockets, as destroying one would close its connection and could free a place
    // in the queue.
    std::vector<std::unique_ptr<QTcpSocket>> queued;
    // How many connections a system queues despite a backlog of 0 differs, so they are added until
    // one does not get through within 500 ms.
    for (bool waits = false; !waits;) {
        ASSERT_LT(queued.size(), 16u) << "the queue never fills";
        queued.push_back(std::make_unique<QTcpSocket>());
        queued.back()->connectToHost(QHostAddress::LocalHost, gateway.serverPort());
        waits = !queued.back()->waitForConnected(500);
    }
    ReadRequest request;
    request.endpoint = TcpEndpoint{"127.0.0.1", gateway.serverPort()};
    request.timing = ShortTiming;
    BackgroundRead read;
    QSignalSpy failed(&read, &BackgroundRead::Failed);
    ASSERT_TRUE(read.Start(request));
    read.Cancel();
    ASSERT_TRUE(failed.wait(10'000));
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("127.0.0.1:%1: cancelled").arg(gateway.serverPort()));
}

TEST(LinkOpen, NamesThePortOrHostAndWhyItCannotBeUsed) {
    // A port with no listener, so the loopback interface refuses the connection at once.
    const quint16 closedPort = sim::ClosedLoopbackPort();
    const struct {
        Endpoint endpoint;
        // Only the beginning of the message: the system's own reason may follow it, as after
        // "cannot open: ".
        QString failure;
    } cases[] = {
        {TcpEndpoint{"127.0.0.1", closedPort}, QStringLiteral("127.0.0.1:%1: refused: connection refused").arg(closedPort)},
        {SerialEndpoint{"/nonexistent/zorvik-port"}, "/nonexistent/zorvik-port: cannot open: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure.toStdString());
        const QString failure = QString::fromStdString(MessageOf<LinkError>([&] { (void)Open(c.endpoint); }));
        EXPECT_TRUE(failure.startsWith(c.failure)) << failure.toStdString();
    }
}

} // namespace
