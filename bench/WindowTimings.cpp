// Times the analyser window, on Qt's offscreen platform unless another is
// asked for: how long until the first window is painted, and how long
// «Анализ» takes to fill the table for the largest frame. Prints the median
// of several runs of each against its budget; a measuring tool, so it exits
// 0 over budget and 1 only when a run fails.
//
// Start-up is counted from a time stamp that this program takes just before
// it starts a copy of itself, passed in the environment: the copy's exec,
// the loading of the Qt libraries, QApplication, the style, the window and
// its first paint all lie inside it. Both ends read the same monotonic clock.
//
// `window_timings --analyses N` only presses «Анализ» N times on that frame,
// each followed by the repaint, for instructions.sh to count;
// `window_timings --start-up` only times the start-up and exits 2 when main()
// to the first painted window is over its budget, for instructions.sh to
// fail on.

#include "FrameBuilder.h"
#include "Notice.h"
#include "Style.h"
#include "Unit1.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr char LaunchedAtVariable[] = "ZORVIK_LAUNCHED_AT_NS";
constexpr int StartUpRuns = 7;
constexpr int AnalysisRuns = 21;
constexpr double StartUpBudgetMs = 300;
constexpr double MainToPaintBudgetMs = 150;
constexpr double AnalysisBudgetMs = 5;
constexpr int PasteRuns = 3;
constexpr double PasteBudgetMs = 200;

long long MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Milliseconds(long long ns) { return static_cast<double>(ns) / 1e6; }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Returns whether the median is within the budget.
bool Report(const char* label, const std::vector<double>& ms, double budgetMs) {
    const double median = Median(ms);
    std::printf("%s: median %.2f ms of %zu runs (%.2f .. %.2f)%s%.0f ms\n", label, median, ms.size(),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                median > budgetMs ? " -- OVER the budget of " : ", budget ", budgetMs);
    return median <= budgetMs;
}

// Notes when the window's first paint has finished: the paint of the window
// and its controls runs as one pass, and the zero timer fires after it.
class FirstPaint : public QObject {
public:
    long long paintedAt = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !scheduled_) {
            scheduled_ = true;
            QTimer::singleShot(0, this, [this] {
                paintedAt = MonotonicNs();
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool scheduled_ = false;
};

// The child: app/main.cpp's start-up; prints nanoseconds from the launch and
// from main's start to the first painted window.
int ShowFirstWindow(int argc, char** argv) {
    const long long mainAt = MonotonicNs();
    const long long launchedAt = qEnvironmentVariable(LaunchedAtVariable).toLongLong();
    QApplication app(argc, argv);
    if (!ApplyIcebergClassico()) return 1;
    TForm1 form;
    FirstPaint watcher;
    form.installEventFilter(&watcher);
    form.show();
    QApplication::exec();
    if (watcher.paintedAt == 0 || launchedAt == 0) return 1;
    std::printf("%lld %lld\n", watcher.paintedAt - launchedAt, watcher.paintedAt - mainAt);
    return 0;
}

// False when the window did not start; within: whether main() to the first
// painted window kept its budget.
bool TimeStartUp(bool& within) {
    std::vector<double> fromLaunch;
    std::vector<double> fromMain;
    for (int run = 0; run < StartUpRuns; ++run) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(LaunchedAtVariable), QString::number(MonotonicNs()));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-window")});
        long long launch = 0;
        long long main = 0;
        if (!child.waitForFinished(60'000) || child.exitCode() != 0 ||
            std::sscanf(child.readAllStandardOutput().constData(), "%lld %lld", &launch, &main) != 2) {
            std::fprintf(stderr, "window_timings: the window did not start\n");
            return false;
        }
        fromLaunch.push_back(Milliseconds(launch));
        fromMain.push_back(Milliseconds(main));
    }
    Report("Start-up, launch to first painted window", fromLaunch, StartUpBudgetMs);
    within = Report("  of which main() to first painted window", fromMain, MainToPaintBudgetMs);
    return true;
}

// L = 255 filled with 80 three-byte records (8-bit volume): a 261-byte frame
// with as many table rows as such a frame can give, pasted 16 bytes a line.
QString LargestFrameDump() {
    Bytes records;
    for (std::uint8_t k = 0; records.size() + 3 <= 240; ++k) records.insert(records.end(), {0x01, 0x13, k});
    const Bytes frame = LongFrameWith(records);
    QString text;
    for (std::size_t k = 0; k < frame.size(); ++k)
        text += QString::asprintf(k % 16 == 15 ? "%02X\n" : "%02X ", frame[k]);
    return text;
}

// Presses «Анализ» `runs` times on the largest frame, each press followed by
// the repaint of the filled table; `each` learns the time of both. False when
// an analysis does not give the frame's 80 rows.
template <class Each> bool PressAnalyse(int runs, Each each) {
    int notices = 0;
    TForm1 form([&notices](const Notice&) { ++notices; });
    form.show();
    QCoreApplication::processEvents();
    auto* dump = form.findChild<QPlainTextEdit*>(QStringLiteral("mmo2"));
    auto* table = form.findChild<QTableView*>(QStringLiteral("lv1"));
    if (!dump || !table) return false;
    dump->setPlainText(LargestFrameDump());
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        form.btn1Click();
        const long long clicked = timer.nsecsElapsed();
        QCoreApplication::processEvents(); // the repaint of the filled table
        each(clicked, timer.nsecsElapsed());
        if (notices != 0 || table->model()->rowCount() != 80) {
            std::fprintf(stderr, "window_timings: the 261-byte frame did not give its 80 rows\n");
            return false;
        }
    }
    return true;
}

bool TimeAnalysis() {
    std::vector<double> click;
    std::vector<double> clickAndPaint;
    if (!PressAnalyse(AnalysisRuns, [&](long long clicked, long long painted) {
            click.push_back(Milliseconds(clicked));
            clickAndPaint.push_back(Milliseconds(painted));
        }))
        return false;
    Report("«Анализ» on a 261-byte frame, to a filled table", click, AnalysisBudgetMs);
    std::printf("  with the repaint that follows: median %.2f ms\n", Median(clickAndPaint));
    return true;
}

// Pastes into the dump box, from the clipboard to the repainted window: each
// must leave the window's thread within PasteBudgetMs, whatever its size.
bool TimePastes() {
    struct Paste {
        const char* label;
        QString text;
    };
    const auto padded = [](qsizetype width, int count) {
        return (QString(width - 2, u'0') + QStringLiteral("68 ")).repeated(count);
    };
    const Paste pastes[] = {
        {"10 MB of junk", QStringLiteral("zz\n").repeated(3'500'000)},
        {"10 MB of zero-padded tokens", padded(86'000, 121)},
        {"1 MB of junk", QStringLiteral("zz\n").repeated(340'000)},
        {"1 MB of zero-padded tokens", padded(8'000, 121)},
        {"one 400 KB token", padded(400'000, 1)},
        {"one 60 KB token", padded(60'000, 1)},
        {"60 KB of blanks and a frame", QString(60'000, u' ') + LargestFrameDump()},
        {"64 KB in 4 KB lines, taken as it is", (QStringLiteral("68 ").repeated(1'365) + u'\n').repeated(16)},
        {"one 4 KB line, taken as it is", QStringLiteral("68 ").repeated(1'365)},
        {"one 4 KB token, taken as it is", padded(4'096, 1).trimmed()},
    };
    int notices = 0;
    TForm1 form([&notices](const Notice&) { ++notices; });
    form.show();
    QCoreApplication::processEvents();
    auto* dump = form.findChild<QPlainTextEdit*>(QStringLiteral("mmo2"));
    if (!dump) return false;
    for (const Paste& paste : pastes) {
        std::vector<double> ms;
        for (int run = 0; run < PasteRuns; ++run) {
            dump->setPlainText(QString());
            QCoreApplication::processEvents();
            QGuiApplication::clipboard()->setText(paste.text);
            QElapsedTimer timer;
            timer.start();
            dump->paste();
            QCoreApplication::processEvents(); // the layout and repaint of what was taken
            ms.push_back(Milliseconds(timer.nsecsElapsed()));
        }
        Report(QStringLiteral("Paste of %1, to a repainted window").arg(QLatin1String(paste.label)).toUtf8().constData(),
               ms, PasteBudgetMs);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && qstrcmp(argv[1], "--first-window") == 0) return ShowFirstWindow(argc, argv);
    QApplication app(argc, argv);
    if (!ApplyIcebergClassico()) return 1;
    if (argc == 3 && qstrcmp(argv[1], "--analyses") == 0)
        return PressAnalyse(QByteArray(argv[2]).toInt(), [](long long, long long) {}) ? 0 : 1;
    bool startUpWithin = true;
    if (argc == 2 && qstrcmp(argv[1], "--start-up") == 0) {
        if (!TimeStartUp(startUpWithin)) return 1;
        return startUpWithin ? 0 : 2;
    }
    return TimeStartUp(startUpWithin) && TimeAnalysis() && TimePastes() ? 0 : 1;
}
