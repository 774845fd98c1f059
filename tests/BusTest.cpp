// The whole bus against simulated meters that share one line, over TCP on
// the loopback interface and over a pseudo-terminal: the secondary search,
// collisions, and the commands that change a meter.

#include "BothLines.h"
#include "Commissioning.h"
#include "Endpoint.h"
#include "LinkError.h"
#include "MessageOf.h"
#include "MeterLink.h"
#include "QtPrinting.h"
#include "SecondarySearch.h"
#include "SimHosts.h"
#include "SimulatedBus.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <variant>

using namespace meterlink;
using std::chrono::milliseconds;

namespace {

// Short, as every empty branch of a search waits it out, yet roomy enough
// for a loaded machine to pass an E5 on in time.
constexpr LinkTiming BusTiming{milliseconds{150}, milliseconds{40}, milliseconds{300}};
// For a walk of whole fields, 511 selections mostly silent.
constexpr LinkTiming QuickTiming{milliseconds{100}, milliseconds{30}, milliseconds{300}};
// The budget of the search: selections per meter on average.
constexpr int SelectionsPerMeter = 12;

// Runs each test once per line. A test makes its bus, calls Serve(), and then returns if the test
// was skipped; after that exactly one of tcp and pty is set, and Request() and Name() take the
// endpoint from it.
class BusTest : public testing::TestWithParam<Line> {
protected:
    // Puts the bus on the line under test.
    void Serve(sim::SimulatedBus& bus) {
        if (GetParam() == Line::Tcp) {
            tcp = std::make_unique<sim::SimTcpMeter>(bus);
            return;
        }
#ifdef Q_OS_UNIX
        pty = std::make_unique<sim::SimPtyMeter>(bus);
#else
        // Leaves Serve() only, not the test that called it, which is why each caller asks
        // IsSkipped() next.
        GTEST_SKIP() << "pseudo-terminals are a POSIX matter";
#endif
    }

    // Even parity by default: the pseudo-terminal refuses it, and is used without.
    ReadRequest Request(MeterAddress address = std::uint8_t{0}) const {
        // Needs Serve() first, as the endpoint comes from whichever host is set. The address 0 is
        // a mere default for callers that want just the line, such as Search() and Name().
        ReadRequest request;
#ifdef Q_OS_UNIX
        if (pty) request.endpoint = SerialEndpoint{pty->Device()};
#endif
        if (tcp) request.endpoint = TcpEndpoint{"127.0.0.1", tcp->Port()};
        request.address = address;
        request.timing = BusTiming;
        request.retries = 1;
        return request;
    }

    // Takes the bus off the line. Tests that serve a new bus in each turn of a loop call it at the
    // end of the turn, while that bus still exists.
    void Unserve() {
        tcp.reset();
#ifdef Q_OS_UNIX
        pty.reset();
#endif
    }

    // The line's name as the link's messages begin with it: the device of a serial port, or host
    // and port over TCP.
    QString Name() const {
        const ReadRequest request = Request();
        const auto* serial = std::get_if<SerialEndpoint>(&request.endpoint);
        return serial ? serial->device : tcp->HostPort();
    }

    // The mask must be a valid secondary address, as the parsed value is used unchecked; an F
    // leaves its digit open. Also checks that the callback got the same meters, in the same order,
    // as the final result.
    SearchResult Search(const QString& mask = QStringLiteral("FFFFFFFF")) {
        const std::unique_ptr<Transport> transport = OpenFor(Request());
        MeterLink link(*transport, BusTiming, 1);
        QList<FoundMeter> told;
        SearchResult result =
            SearchSecondary(link, *ParseSecondaryId(mask), [&](const FoundMeter& meter) { told.append(meter); });
        EXPECT_EQ(told, result.meters) << "each meter told as it is found";
        return result;
    }

    QStringList said; // what the commands announced
    // Holds this fixture and writes to said, so a test can check both the wording and that nothing
    // was announced.
    const Announce announce = [this](const QString& what) { said.append(what); };
    std::unique_ptr<sim::SimTcpMeter> tcp;
#ifdef Q_OS_UNIX
    std::unique_ptr<sim::SimPtyMeter> pty;
#endif
};

INSTANTIATE_TEST_SUITE_P(BothLines, BusTest, testing::Values(Line::Tcp, Line::Pty), LineName);

// The cases vary the number of meters, how much of the ID they share, and whether colliding
// answers arrive as several acknowledgements or as garbage. The search must find the same meters
// either way.
TEST_P(BusTest, SearchFindsEveryMeterWhateverTheCollisionsLookLike) {
    const struct {
        int meters;
        const char* prefix;
        bool consecutive;
        sim::Collision collision;
    } cases[] = {
        {1, "6000", false, sim::Collision::SeveralAcks},
        {20, "6000", false, sim::Collision::SeveralAcks},
        {20, "600", false, sim::Collision::Garbled},
        {250, "600", true, sim::Collision::SeveralAcks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meters);
        // 250 meters take a great many selections, so that case runs over TCP only.
        if (c.meters > 20 && GetParam() == Line::Pty) continue; // the walk is the same on both lines
        sim::SimulatedBus bus(c.collision);
        const QStringList ids =
            sim::AddMetersSharingPrefix(bus, c.meters, QString::fromLatin1(c.prefix), c.consecutive);
        Serve(bus);
        if (testing::Test::IsSkipped()) return;
        const SearchResult result = Search();
        QSet<QString> found;
        for (const FoundMeter& meter : result.meters) {
            found.insert(meter.id);
            EXPECT_EQ(meter.manufacturer, "SVT");
            EXPECT_EQ(meter.medium, 4);
        }
        EXPECT_EQ(found, QSet<QString>(ids.begin(), ids.end()));
        // The set above would hide a meter found twice; the length of the list shows it.
        EXPECT_EQ(result.meters.size(), c.meters) << "each once";
        // For 20 meters at most 12 × 20 = 240 selections, for 250 at most 3000. A search that
        // walked empty branches would go over this.
        EXPECT_LE(result.selections, SelectionsPerMeter * c.meters);
        EXPECT_TRUE(result.unresolved.isEmpty());
        Unserve();
    }
}

TEST_P(BusTest, SearchTellsTheMeterItsPrimaryAddressAndHowItIsMadeAndWalksOnlyTheMask) {
    sim::SimulatedBus bus;
    bus.Add(7, "12345678", 0x2C2D, 3, 7);
    bus.Add(9, "12340000");
    bus.Add(11, "99345678");
    Serve(bus);
    if (testing::Test::IsSkipped()) return;
    const SearchResult result = Search("1234FFFF");
    // The third meter differs in its first digits and is left out. The result is in the order of
    // the IDs, not of adding or of primary addresses. The letters KAM come from 0x2C2D, five bits
    // each with A as 1: 11, 1 and 13.
    EXPECT_EQ(result.meters, (QList<FoundMeter>{{"12340000", "SVT", 1, 4, 9}, {"12345678", "KAM", 3, 7, 7}}));
}

// Meters with one ID are told apart by medium, then by version. Each field
// is walked whole, so this walk is long: once, over TCP.
TEST(BusSearch, TellsRepeatedIdsApartByMediumAndVersion) {
    // The first two meters differ in version only, the first and third in medium only. Neither
    // field alone separates all three, so both have to be walked.
    sim::SimulatedBus bus(sim::Collision::Garbled);
    bus.Add(1, "55555555", 0x4ED4, 1, 4);
    bus.Add(2, "55555555", 0x4ED4, 2, 4);
    bus.Add(3, "55555555", 0x4ED4, 1, 7);
    const sim::SimTcpMeter host(bus);
    const std::unique_ptr<Transport> transport = Open(TcpEndpoint{"127.0.0.1", host.Port()});
    MeterLink link(*transport, QuickTiming, 0);
    QList<int> primaries;
    for (const FoundMeter& meter : SearchSecondary(link, *ParseSecondaryId(u"55555555")).meters)
        primaries.append(meter.primary);
    // Sorted because the order of finding is not what is tested here.
    std::sort(primaries.begin(), primaries.end());
    EXPECT_EQ(primaries, (QList<int>{1, 2, 3}));
}

// A user must be able to tell several meters at one address from a dead line, so the message may
// not speak of a timeout, whichever form the collision takes.
TEST_P(BusTest, SeveralMetersAnsweringAreACollisionNeverATimeout) {
    for (const sim::Collision collision : {sim::Collision::SeveralAcks, sim::Collision::Garbled}) {
        sim::SimulatedBus bus(collision);
        bus.Add(1, "60001111");
        bus.Add(2, "60002222");
        bus.Add(5, "60003333");
        bus.Add(5, "70003333");
        Serve(bus);
        if (testing::Test::IsSkipped()) return;
        // Both ways to reach several meters: a mask with open digits that fits three of the IDs,
        // and the primary address 5, which two meters share.
        for (const MeterAddress& address :
             {MeterAddress{*ParseSecondaryId(u"6000FFFF")}, MeterAddress{std::uint8_t{5}}}) {
            const QString failure = QString::fromStdString(
                MessageOf<LinkError>([&] { ReadMeter(Request(address), [](const QByteArray&) {}); }));
            EXPECT_TRUE(failure.contains("several meters answered: ")) << failure.toStdString();
            EXPECT_FALSE(failure.contains("timeout")) << failure.toStdString();
        }
        Unserve();
    }
}

TEST_P(BusTest, SetAddressMovesTheOneMeterAndReadsItThere) {
    sim::SimulatedBus bus;
    sim::SimulatedMeter& first = bus.Add(5, "60001111");
    sim::SimulatedMeter& second = bus.Add(9, "60002222");
    Serve(bus);
    if (testing::Test::IsSkipped()) return;
    // Two moves, one for each kind of address. A meter named by its secondary address is selected
    // first and then written to at 253, as the second announcement shows.
    SetPrimaryAddress(Request(std::uint8_t{5}), 7, announce);
    EXPECT_EQ(first.Primary(), 7);
    EXPECT_EQ(said, QStringList{"setting the primary address of the meter at 5 to 7 (SND_UD to 5, CI 51)"});
    SetPrimaryAddress(Request(*ParseSecondaryId(u"60002222")), 12, announce);
    EXPECT_EQ(second.Primary(), 12);
    EXPECT_EQ(said.last(), "setting the primary address of the meter 60002222 to 12 (SND_UD to 253, CI 51)");

    // Nothing is written where it would make two meters share an address.
    const qsizetype requests = second.Requests().size();
    // The first meter went to 7 above, so the second, now at 12, must not follow it there.
    EXPECT_EQ(MessageOf<LinkError>([&] { SetPrimaryAddress(Request(std::uint8_t{12}), 7, announce); }),
              (Name() + ": a meter already answers at 7").toStdString());
    EXPECT_EQ(second.Primary(), 12);
    // Looks only at requests recorded since the count was taken, as the earlier move did send an
    // SND_UD. That is a long frame, so a short start byte on each request rules it out.
    for (const QByteArray& request : second.Requests().mid(requests))
        EXPECT_EQ(request[0], ShortFrameStart) << "no SND_UD: " << request.toHex().constData();
}

TEST_P(BusTest, ACommandThatTwoMetersWouldTakeIsRefusedBeforeItIsSent) {
    sim::SimulatedBus bus;
    sim::SimulatedMeter& one = bus.Add(5, "60001111");
    sim::SimulatedMeter& other = bus.Add(5, "60002222");
    Serve(bus);
    if (testing::Test::IsSkipped()) return;
    // Both meters at 5 answer the SND_NKE that goes ahead of the command, and that is where the
    // collision shows. The command is therefore neither announced nor sent.
    const QString failure =
        QString::fromStdString(MessageOf<LinkError>([&] { ResetApplication(Request(std::uint8_t{5}), announce); }));
    EXPECT_TRUE(failure.contains("SND_NKE to 5: several meters answered: ")) << failure.toStdString();
    EXPECT_TRUE(said.isEmpty());
    EXPECT_EQ(one.Resets() + other.Resets(), 0);
    // Gives the reason why an address may mean several meters, judged from the address alone, or
    // no value when it names one meter.
    EXPECT_EQ(AmbiguityOf(MeterAddress{std::uint8_t{254}}),
              "address 254 reaches whichever meter answers there, not one meter by its address");
    EXPECT_EQ(AmbiguityOf(MeterAddress{*ParseSecondaryId(u"6000FFFF")}),
              "the secondary address 6000FFFF has open digits: it may select several meters");
    EXPECT_EQ(AmbiguityOf(MeterAddress{*ParseSecondaryId(u"60001111")}), std::nullopt);
}

TEST_P(BusTest, ResetAndBaudRateReachTheMeterAndTheNewSpeedIsConfirmed) {
    sim::SimulatedBus bus;
    sim::SimulatedMeter& meter = bus.Add(5, "60001111");
    Serve(bus);
    if (testing::Test::IsSkipped()) return;
    ResetApplication(Request(std::uint8_t{5}), announce);
    EXPECT_EQ(meter.Resets(), 1);
    SetBaudRate(Request(*ParseSecondaryId(u"60001111")), 9600, announce);
    EXPECT_EQ(meter.Baud(), 9600);
    EXPECT_EQ(said, (QStringList{"resetting the application of the meter at 5 (SND_UD to 5, CI 50)",
                                 "switching the meter 60001111 to 9600 baud (SND_UD to 253, CI BD)"}));
#ifdef Q_OS_UNIX
    // The rest needs a line with a speed of its own, which the TCP host does not have.
    if (!pty) return;
    // On the serial line the meter now hears 9600 baud only.
    ReadRequest atOldSpeed = Request(std::uint8_t{5});
    // Silence is expected here, so one try is enough.
    atOldSpeed.retries = 0;
    EXPECT_NE(MessageOf<LinkError>([&] { ReadMeter(atOldSpeed, [](const QByteArray&) {}); }), NothingThrown);
    ReadRequest atNewSpeed = atOldSpeed;
    // Only the speed differs from the request that failed, so the answer is due to it alone.
    std::get<SerialEndpoint>(atNewSpeed.endpoint).baud = 9600;
    int telegrams = 0;
    ReadMeter(atNewSpeed, [&](const QByteArray&) { ++telegrams; });
    EXPECT_EQ(telegrams, 1);
#endif
}

TEST_P(BusTest, APortThatRefusesEvenParityIsUsedWithoutAndTheUserIsTold) {
    sim::SimulatedBus bus;
    bus.Add(5, "60001111");
    Serve(bus);
    if (testing::Test::IsSkipped()) return;
    ReadRequest request = Request(std::uint8_t{5});
    QStringList warnings;
    request.warned = [&](const QString& warning) { warnings.append(warning); };
    QList<Direction> directions;
    QByteArray sent;
    // Sent bytes are joined, as the tap may get them in several pieces; of the received ones only
    // the direction is checked.
    request.tap = [&](Direction direction, const QByteArray& bytes) {
        directions.append(direction);
        if (direction == Direction::Sent) sent += bytes;
    };
    int telegrams = 0;
    ReadMeter(request, [&](const QByteArray&) { ++telegrams; });
    EXPECT_EQ(telegrams, 1);
    // The whole exchange in order: the link reset first, then the request for data with its frame
    // count bit set.
    EXPECT_EQ(sent, ShortFrame(SND_NKE, 5) + ReqUd2(5, true)) << "the tap sees every byte sent";
    EXPECT_TRUE(directions.contains(Direction::Received));
    // TCP has no parity to refuse, so no warning may appear; the pseudo-terminal must give exactly
    // one.
    if (GetParam() == Line::Tcp) {
        EXPECT_TRUE(warnings.isEmpty());
        return;
    }
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("even parity refused")) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].endsWith("; used without parity")) << warnings[0].toStdString();
}

TEST_P(BusTest, RawBytesGoOutAsTheyAreAndWhatCameBackIsKept) {
    sim::SimulatedBus bus;
    bus.Add(5, "60001111");
    bus.Add(6, "60002222");
    Serve(bus);
    if (testing::Test::IsSkipped()) return;
    const std::unique_ptr<Transport> transport = OpenFor(Request());
    MeterLink link(*transport, BusTiming, 0);
    // Raw() neither checks nor interprets the answer: one meter gives one E5, and address 254,
    // which both meters answer, gives two. Silence at the unused address 7 comes back as an empty
    // array and not as a LinkError.
    EXPECT_EQ(link.Raw(ShortFrame(SND_NKE, 5)), QByteArray(1, static_cast<char>(Acknowledge)));
    EXPECT_EQ(link.Raw(ShortFrame(SND_NKE, 254)), QByteArray(2, static_cast<char>(Acknowledge)));
    EXPECT_EQ(link.Raw(ShortFrame(SND_NKE, 7)), QByteArray());
}

} // namespace
