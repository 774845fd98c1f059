// What the text layer costs for the sample answer: reading the input box's
// hex dump, every text of the window's report, and the command line's JSON.

#include "FrameReport.h"
#include "HexDump.h"
#include "JsonFormat.h"
#include "SampleDump.h"
#include "TextFormat.h"

#include <zorvik/MBus.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

QString SampleText() { return report::SampleDumpLines().join(QLatin1Char('\n')); }

// A sample that the decoder rejects or reads short would time the wrong work.
bool IsWholeSample(benchmark::State& state, const report::HexDump& dump, const mbus::TMbusHelper& decoder) {
    if (dump.count != 121 || decoder.Count() != 16 || !decoder.ScanBlocksError().empty()) {
        state.SkipWithError("the sample did not decode to its 121 bytes and 16 records");
        return false;
    }
    return true;
}

void ParseHexDump(benchmark::State& state) {
    const QString text = SampleText();
    if (report::ParseHexDump(text).count != 121) state.SkipWithError("the sample is not 121 bytes");
    for (auto _ : state) benchmark::DoNotOptimize(report::ParseHexDump(text));
}

// Every text of every row, as the window fills its boxes and table, and the
// whole report as the command line prints it.
void ReportFrame(benchmark::State& state) {
    const report::HexDump dump = report::ParseHexDump(SampleText());
    mbus::TMbusHelper decoder;
    decoder.AnswerFromSlave(dump.FrameBytes);
    if (!IsWholeSample(state, dump, decoder)) return;
    report::TextReportWriter text{QLocale()};
    std::string out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(report::ReportFrame(decoder));
        out.clear();
        text.Append(out, decoder);
        benchmark::DoNotOptimize(out.data());
    }
}

void AppendJsonFrame(benchmark::State& state) {
    const report::HexDump dump = report::ParseHexDump(SampleText());
    mbus::TMbusHelper decoder;
    decoder.AnswerFromSlave(dump.FrameBytes);
    if (!IsWholeSample(state, dump, decoder)) return;
    std::string out;
    for (auto _ : state) {
        out.clear();
        report::AppendJsonFrame(out, dump, decoder, {{}, 1});
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

BENCHMARK(ParseHexDump);
BENCHMARK(ReportFrame);
BENCHMARK(AppendJsonFrame);

} // namespace
