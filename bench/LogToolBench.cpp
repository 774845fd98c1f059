// The log tool at the sizes a day of many meters gives: a million rows of the
// list sorted and filtered the way the window's list does it (from the request
// to the new order shown, worked out off the window's thread), and the
// history of one meter over 100,000 frames, table and plot data.
//
// The list's budget is 500 ms for one sort or filter of a million rows; the
// program exits 2 when the best run of a benchmark misses its budget, so a
// check can fail on it.

#include "FrameListModel.h"
#include "MeterHistory.h"
#include "SampleAnswer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ListRows = 1'000'000;
constexpr int HistoryFrames = 100'000;
constexpr int Meters = 20;
constexpr double ListBudgetMs = 500;

// The best run of each benchmark that has a budget, and the budget.
std::map<std::string, std::pair<double, double>>& BestRuns() {
    static std::map<std::string, std::pair<double, double>> best;
    return best;
}

QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "log_tool_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// The sample answer from another meter at another address; `refused`
// spoils its checksum.
QByteArray MeterFrame(int meter, bool refused) {
    QByteArray frame(reinterpret_cast<const char*>(SampleAnswer.data()), static_cast<qsizetype>(SampleAnswer.size()));
    frame[5] = static_cast<char>(meter + 1); // the primary address
    frame[7] = static_cast<char>((meter / 10) << 4 | meter % 10); // the ID's lowest BCD digits
    std::uint8_t sum = 0;
    for (qsizetype k = 4; k < frame.size() - 2; ++k) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(frame[k]));
    frame[frame.size() - 2] = static_cast<char>(refused ? sum ^ 0xFF : sum);
    return frame;
}

// A list as a log of 20 meters gives it, its times not in the log's order
// and one row in 30 refused; built once, as loading it is not what is timed.
const std::shared_ptr<const report::FrameList>& ManyRows() {
    static const std::shared_ptr<const report::FrameList> list = [] {
        auto rows = std::make_shared<report::FrameList>();
        for (int k = 0; k < ListRows; ++k) {
            const int ms = static_cast<int>(static_cast<qint64>(k) * 7919 % ListRows) * 86;
            const QString stamp = QString::asprintf("2026-12-16 %02d:%02d:%02d.%03d", ms / 3'600'000, ms / 60'000 % 60,
                                                    ms / 1000 % 60, ms % 1000);
            rows->Add({k + 1, static_cast<qint64>(k) * 120, stamp, MeterFrame(k * 31 % Meters, k % 30 == 0)});
        }
        return rows;
    }();
    return list;
}

// From the request to the new order shown, as the window's list has it.
template <class Request> void TimeOrders(benchmark::State& state, const std::string& label, Request request) {
    Application();
    FrameListModel model;
    model.setFrames(ManyRows());
    double best = 1e12;
    for (auto _ : state) {
        QEventLoop untilOrdered;
        QObject::connect(&model, &FrameListModel::ordered, &untilOrdered, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        request(model);
        if (model.isOrdering()) untilOrdered.exec();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        best = std::min(best, ms);
        state.SetIterationTime(ms / 1000);
        state.counters["rows"] = model.rowCount();
        state.PauseTiming();
        // Back to every row in the log's order, with no order left to work out.
        model.setFrames(ManyRows());
        model.setFilter({});
        state.ResumeTiming();
    }
    BestRuns()[label] = {best, ListBudgetMs};
}

void SortMillionRows(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    TimeOrders(state, "sort by column " + std::to_string(column),
               [column](FrameListModel& model) { model.sort(column, Qt::DescendingOrder); });
}
BENCHMARK(SortMillionRows)->Arg(1)->Arg(3)->Arg(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void FilterMillionRows(benchmark::State& state) {
    report::FrameListFilter filter;
    if (state.range(0) == 0) filter.text = QStringLiteral("7");
    else filter.errorsOnly = true;
    TimeOrders(state, state.range(0) == 0 ? "filter by text" : "filter errors only",
               [&filter](FrameListModel& model) { model.setFilter(filter); });
}
BENCHMARK(FilterMillionRows)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void FilterAndSortMillionRows(benchmark::State& state) {
    report::FrameListFilter filter;
    filter.text = QStringLiteral("7");
    TimeOrders(state, "filter by text, sorted by time", [&filter](FrameListModel& model) {
        model.sort(1, Qt::AscendingOrder);
        model.setFilter(filter);
    });
}
BENCHMARK(FilterAndSortMillionRows)->UseManualTime()->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool within = true;
    for (const auto& [label, run] : BestRuns()) {
        const auto [best, budget] = run;
        std::printf("A million rows, %s: best %.0f ms%s%.0f ms\n", label.c_str(), best,
                    best > budget ? " -- OVER the budget of " : ", budget ", budget);
        within = within && best <= budget;
    }
    return within ? 0 : 2;
}
