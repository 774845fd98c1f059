// The secondary search over a simulated bus of 20, 100 and 250 meters whose
// IDs share their leading digits: the selections it takes, per meter, and
// the time it would take on a 2400 baud line, where every selection that
// nobody answers waits out the answer timeout. The bus is wired in the
// process, so the benchmark's own time is the search's work, not the wait.
//
// Past 12 selections per meter on average the benchmark is marked as failed
// and the program exits non-zero, so `make bench` fails.

#include "LinkTiming.h"
#include "MeterLink.h"
#include "SecondarySearch.h"
#include "SimulatedBus.h"
#include "Transport.h"

#include <QThread>

#include <benchmark/benchmark.h>

namespace {

using namespace meterlink;
using std::chrono::milliseconds;

constexpr double SelectionsPerMeterBudget = 12;
constexpr int BitsPerByte = 11;
// In the process an answer is there at once or never.
constexpr LinkTiming InProcess{milliseconds{1}, milliseconds{1}, milliseconds{1}};

bool overBudget = false;

// The bus without a socket between: what the master writes is answered at once.
class BusWire final : public Transport {
public:
    explicit BusWire(sim::SimulatedBus& bus) : bus_(bus) {}

    void Write(const QByteArray& bytes) override {
        bytesOnLine += bytes.size();
        const std::vector<sim::Reply> replies = bus_.Receive(bytes);
        if (replies.empty()) ++silences;
        for (const sim::Reply& reply : replies) {
            pending_ += reply.bytes;
            bytesOnLine += reply.bytes.size();
        }
    }
    QByteArray Read(qsizetype maxBytes, QDeadlineTimer deadline) override {
        if (pending_.isEmpty()) {
            QThread::usleep(static_cast<unsigned long>(std::max<qint64>(0, deadline.remainingTimeNSecs() / 1000)));
            return {};
        }
        const QByteArray bytes = pending_.first(std::min(maxBytes, pending_.size()));
        pending_.remove(0, bytes.size());
        return bytes;
    }
    void Close() override {}
    [[nodiscard]] QString Name() const override { return QStringLiteral("bus"); }

    qint64 bytesOnLine = 0;
    qint64 silences = 0;

private:
    sim::SimulatedBus& bus_;
    QByteArray pending_;
};

void SearchTheBus(benchmark::State& state, bool consecutive) {
    const int meters = static_cast<int>(state.range(0));
    SearchResult result;
    qint64 bytesOnLine = 0;
    qint64 silences = 0;
    for (auto _ : state) {
        sim::SimulatedBus bus;
        sim::AddMetersSharingPrefix(bus, meters, QStringLiteral("6000"), consecutive);
        BusWire wire(bus);
        MeterLink link(wire, InProcess, 0);
        result = SearchSecondary(link, *ParseSecondaryId(u"FFFFFFFF"));
        bytesOnLine = wire.bytesOnLine;
        silences = wire.silences;
    }
    const LinkTiming line = SerialTiming(DefaultBaud);
    const double wireSeconds = static_cast<double>(bytesOnLine) * BitsPerByte / DefaultBaud +
                               static_cast<double>(silences * (line.answer + line.interByte).count()) / 1000;
    const double perMeter = static_cast<double>(result.selections) / meters;
    state.counters["found"] = static_cast<double>(result.meters.size());
    state.counters["selections"] = result.selections;
    state.counters["selections_per_meter"] = perMeter;
    state.counters["seconds_at_2400_baud"] = wireSeconds;
    if (result.meters.size() != meters) {
        overBudget = true;
        state.SkipWithError("not every meter was found");
    } else if (perMeter > SelectionsPerMeterBudget) {
        overBudget = true;
        state.SkipWithError("over the budget of 12 selections per meter");
    }
}

} // namespace

BENCHMARK_CAPTURE(SearchTheBus, RandomSuffixes, false)
    ->Arg(20)
    ->Arg(100)
    ->Arg(250)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchTheBus, Consecutive, true)
    ->Arg(20)
    ->Arg(100)
    ->Arg(250)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return overBudget ? 1 : 0;
}
