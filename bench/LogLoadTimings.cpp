// Times the window reading a log of 100,000 lines (or as many as the first
// argument says: 1000000 for a day of many meters), one meter answer behind a
// time stamp on each, into its list of frames: from «Открыть» to the filled
// list. Also tells the longest time the window's event loop waited for its
// turn meanwhile, and the memory the process holds before and after. It
// exits 1 when a load fails and 2 when the median load or the process's peak
// resident memory is over its budget, so that a check can fail on either.

#include "LogLoader.h"
#include "Notice.h"
#include "SampleAnswer.h"
#include "Unit1.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int DefaultLines = 100'000;
constexpr int Runs = 3;
// 2 s for 100,000 lines; 4 s for a million.
double BudgetMs(int lines) { return lines <= DefaultLines ? 2000 : 4000; }
constexpr int TickMs = 5;
// A million lines, their list and the window within 300 MB at the peak.
constexpr long PeakBudgetKiB = 300'000'000 / 1024;

// A typical master's trace: "2026-12-16 03:04:05.678 RX: 68 73 73 68 …".
bool WriteLog(const QString& path, int lines) {
    QString frame;
    for (std::uint8_t b : SampleAnswer) frame += QString::asprintf("%02X ", b);
    const QByteArray bytes = frame.trimmed().toLatin1();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (int line = 0; line < lines; ++line) {
        const QByteArray stamp = QString::asprintf("2026-12-16 %02d:%02d:%02d.%03d RX: ", line / 3'600'000 % 24,
                                                   line / 60'000 % 60, line / 1000 % 60, line % 1000)
                                     .toLatin1();
        file.write(stamp + bytes + '\n');
    }
    return file.error() == QFileDevice::NoError;
}

// Resident memory in KiB, now (VmRSS) or at the peak (VmHWM), where the system tells it.
long ResidentKiB(const QByteArray& field = "VmRSS:") {
#ifdef __linux__
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').front().toLong();
#endif
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : DefaultLines;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trace.log"));
    if (!folder.isValid() || !WriteLog(path, lines)) {
        std::fprintf(stderr, "log_load_timings: cannot write the log\n");
        return 1;
    }
    std::printf("A log of %d lines, %lld bytes\n", lines, static_cast<long long>(QFile(path).size()));

    std::vector<double> loads;
    double longestWait = 0;
    for (int run = 0; run < Runs; ++run) {
        int notices = 0;
        TForm1 form([&notices](const Notice&) { ++notices; });
        form.show();
        QCoreApplication::processEvents();
        auto* loader = form.findChild<LogLoader*>();
        auto* list = form.findChild<QTableView*>(QStringLiteral("frameListView"));
        const long before = ResidentKiB();

        // A timer ticking every few milliseconds measures how long the
        // event loop, and with it the window, was kept from its turn.
        QEventLoop untilLoaded;
        QObject::connect(loader, &LogLoader::finished, &untilLoaded, &QEventLoop::quit);
        QObject::connect(loader, &LogLoader::failed, &untilLoaded, &QEventLoop::quit);
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(TickMs);
        QObject::connect(&ticker, &QTimer::timeout, [&sinceTick, &longestWait] {
            longestWait = std::max(longestWait, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6 - TickMs);
            sinceTick.restart();
        });
        QElapsedTimer timer;
        timer.start();
        sinceTick.start();
        ticker.start();
        form.openFile(path);
        untilLoaded.exec();
        ticker.stop();
        loads.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (notices != 0 || list->model()->rowCount() != lines) {
            std::fprintf(stderr, "log_load_timings: the list has %d rows, not %d\n", list->model()->rowCount(),
                         lines);
            return 1;
        }
        std::printf("  run %d: %.0f ms; resident memory %ld MiB before, %ld MiB with the list\n", run + 1,
                    loads.back(), before / 1024, ResidentKiB() / 1024);
    }
    std::sort(loads.begin(), loads.end());
    const double median = loads[loads.size() / 2];
    std::printf("Log of %d lines into the list: median %.0f ms of %d runs%s%.0f ms\n", lines, median, Runs,
                median > BudgetMs(lines) ? " -- OVER the budget of " : ", budget ", BudgetMs(lines));
    std::printf("  the window's event loop waited at most %.1f ms for its turn meanwhile\n", longestWait);
    const long peak = ResidentKiB("VmHWM:");
    std::printf("  peak resident memory %ld KiB%s%ld KiB\n", peak, peak > PeakBudgetKiB ? " -- OVER the budget of " : ", budget ",
                PeakBudgetKiB);
    return median > BudgetMs(lines) || peak > PeakBudgetKiB ? 2 : 0;
}
