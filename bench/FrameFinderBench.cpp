// The frame finder over one line of a log as long as a line may be (1 MiB):
// the shortest frames written together, 58,253 of them, behind a time stamp
// and without one. The stamp is read once for the line, so the two should
// cost about the same; a search of the stamp per frame made the first
// quadratic (12.3 s against 0.70 s).

#include "FrameFinder.h"
#include "HexDump.h"

#include <benchmark/benchmark.h>

namespace {

constexpr char ShortestFrame[] = "6803036808FD726F16"; // L = 3: C, A, CI
QByteArray LineOfFrames(const QByteArray& prefix) {
    QByteArray line = prefix;
    while (line.size() + qstrlen(ShortestFrame) <= report::DumpLimit) line += ShortestFrame;
    return line;
}

void FindFramesInALine(benchmark::State& state, const QByteArray& prefix) {
    const QByteArray line = LineOfFrames(prefix);
    qint64 found = 0;
    qint64 stamped = 0;
    for (auto _ : state) {
        found = stamped = 0;
        report::FrameFinder finder([&](report::FoundFrame&& frame) {
            ++found;
            stamped += frame.stamp.isEmpty() ? 0 : 1;
        });
        finder.AddLine(line, 1, 0);
        finder.Finish();
    }
    state.counters["frames"] = static_cast<double>(found);
    state.counters["stamped"] = static_cast<double>(stamped);
}

} // namespace

BENCHMARK_CAPTURE(FindFramesInALine, Stamped, QByteArray("03:04:05 "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindFramesInALine, Unstamped, QByteArray())->Unit(benchmark::kMillisecond);
