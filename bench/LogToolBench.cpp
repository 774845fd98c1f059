// The log tool at the sizes a day of many meters gives: a million rows of the
// list sorted and filtered the way the window's list does it, and the history
// of one meter over 100,000 frames, table and plot data.

#include "FrameListModel.h"
#include "FrameListProxy.h"
#include "MeterHistory.h"
#include "SampleAnswer.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int ListRows = 1'000'000;
constexpr int HistoryFrames = 100'000;
constexpr int Meters = 20;

// A list as a log of 20 meters gives it: the sample answer's bytes, shared by
// every row as a loaded list shares nothing less, and one row in 30 refused.
QList<report::FrameListEntry> ManyRows() {
    const QByteArray bytes(reinterpret_cast<const char*>(SampleAnswer.data()), static_cast<qsizetype>(SampleAnswer.size()));
    QList<report::FrameListEntry> rows;
    rows.reserve(ListRows);
    for (int k = 0; k < ListRows; ++k) {
        report::FrameListEntry& row = rows.emplace_back();
        row.line = k + 1;
        row.position = static_cast<qint64>(k) * 120;
        row.moment = 1'797'000'000.0 + static_cast<double>(static_cast<qint64>(k) * 7919 % ListRows); // not in the log's order
        row.bytes = bytes;
        row.primaryAddress = k % Meters + 1;
        row.meter = report::MeterKey{20260100 + (k * 31) % Meters, QStringLiteral("SVT"), 0x04};
        row.medium = QStringLiteral("Тепло");
        row.accepted = k % 30 != 0;
        row.result = row.accepted ? QStringLiteral("OK") : QStringLiteral("Ошибка CRC: ожидалось 91 получено 6E.");
    }
    return rows;
}

void SortMillionRows(benchmark::State& state) {
    FrameListModel model;
    model.setFrames(ManyRows());
    FrameListProxy shown(&model);
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        shown.sort(column, Qt::AscendingOrder);
        state.PauseTiming();
        shown.sort(-1);
        state.ResumeTiming();
    }
}
BENCHMARK(SortMillionRows)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void FilterMillionRows(benchmark::State& state) {
    FrameListModel model;
    model.setFrames(ManyRows());
    FrameListProxy shown(&model);
    report::FrameListFilter byText;
    byText.text = QStringLiteral("20260107");
    report::FrameListFilter errors;
    errors.errorsOnly = true;
    for (auto _ : state) {
        shown.setFilter(state.range(0) == 0 ? byText : errors);
        benchmark::DoNotOptimize(shown.rowCount());
        state.PauseTiming();
        shown.setFilter({});
        state.ResumeTiming();
    }
}
BENCHMARK(FilterMillionRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void HistoryOfOneMeter(benchmark::State& state) {
    const QByteArray bytes(reinterpret_cast<const char*>(SampleAnswer.data()), static_cast<qsizetype>(SampleAnswer.size()));
    std::vector<QString> stamps;
    for (int k = 0; k < HistoryFrames; ++k)
        stamps.push_back(QStringLiteral("2026-12-16 %1:%2:%3").arg(k / 3600 % 24, 2, 10, QLatin1Char('0'))
                             .arg(k / 60 % 60, 2, 10, QLatin1Char('0')).arg(k % 60, 2, 10, QLatin1Char('0')));
    for (auto _ : state) {
        report::MeterHistoryBuilder builder(report::ForEveryMeter());
        for (int k = 0; k < HistoryFrames; ++k) builder.Add(k + 1, stamps[static_cast<std::size_t>(k)], bytes);
        const report::MeterHistory history = std::move(builder).Finish();
        for (std::size_t c = 0; c < history.columns.size(); ++c) benchmark::DoNotOptimize(report::HistoryRuns(history, c, false));
    }
}
BENCHMARK(HistoryOfOneMeter)->Unit(benchmark::kMillisecond);

} // namespace
