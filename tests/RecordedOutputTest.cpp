// zorvik-decode's output, byte for byte, against recordings: every format in
// both kinds of regional settings (full stop and comma, English and Russian
// dates), over the fuzzers' seed corpora and the real-looking frames. Work on
// speed must leave every byte as it was; this test is what says so.
//
// The recordings are in fixtures/outputs/: for each case its standard output
// (.out) and its exit status with its standard error (.err). Re-recording is
// legitimate only when an output is meant to change (a new JSON member, a
// corrected text) or the inputs changed (a new seed or frame): then run
//     make record-outputs
// and read the diff of fixtures/outputs/ before committing it; it must show
// the intended change and nothing else. To record another build's output
// (the state before a change), set ZORVIK_DECODE to its zorvik-decode.

#include "ProgramRun.h"
#include "RealLookingFrames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

const QString Corpus = QStringLiteral(ZORVIK_CORPUS);
const QString Recordings = QStringLiteral(ZORVIK_FIXTURES "/outputs");

QByteArray HexLine(const std::uint8_t* bytes, qsizetype count) {
    return QByteArray(reinterpret_cast<const char*>(bytes), count).toHex(' ').toUpper() + '\n';
}

// The decoder fuzzer's seeds are binary frames: one hex line each, in name order.
QByteArray DecoderCorpusLines() {
    QByteArray lines;
    const QDir folder(Corpus + QStringLiteral("/decoder"));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray frame = file.readAll();
        lines += HexLine(reinterpret_cast<const std::uint8_t*>(frame.constData()), frame.size());
    }
    return lines;
}

QByteArray RealFrameLines() {
    QByteArray lines;
    for (const Bytes& frame : real_frames::RealLookingFrames())
        lines += HexLine(frame.data(), static_cast<qsizetype>(frame.size()));
    return lines;
}

// The report fuzzer's seeds are pasted texts: each file one dump, as they
// come. They are named as they stand in their folder, which the program runs
// in, so that the recordings do not depend on where the sources lie.
const QString ReportCorpusFolder = Corpus + QStringLiteral("/report");

QStringList ReportCorpusFiles() { return QDir(ReportCorpusFolder).entryList(QDir::Files, QDir::Name); }

enum class Input { DecoderCorpus, RealFrames, ReportCorpus };

struct Case {
    Input input;
    const char* format;
    const char* lang;
    bool fields = false; // JSON with each frame's field map

    [[nodiscard]] QString Name() const {
        static constexpr const char* InputNames[] = {"decoder-corpus", "real-frames", "report-corpus"};
        const QString shown = QString::fromLatin1(format) + (fields ? QStringLiteral("-fields") : QString());
        return QStringLiteral("%1.%2.%3").arg(InputNames[static_cast<int>(input)], shown, QString(lang).left(5));
    }
};

struct Output {
    QByteArray out;
    QByteArray err; // "exit status N" and what standard error got
};

QString DecodeProgram() {
    const QString other = qEnvironmentVariable("ZORVIK_DECODE");
    return other.isEmpty() ? QStringLiteral(ZORVIK_DECODE) : other;
}

Output RunDecode(const Case& c, const QString& scratch) {
    QStringList arguments = {QStringLiteral("--format"), QString::fromLatin1(c.format)};
    if (c.fields) arguments += QStringLiteral("--fields");
    if (c.input == Input::ReportCorpus) {
        arguments += ReportCorpusFiles();
    } else {
        const QString lines = scratch + QStringLiteral("/lines.txt");
        QFile file(lines);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.input == Input::DecoderCorpus ? DecoderCorpusLines() : RealFrameLines());
        file.close();
        arguments += {QStringLiteral("--lines"), lines};
    }
    QProcess process;
    SetLanguage(process, QString::fromLatin1(c.lang));
    process.setStandardInputFile(QProcess::nullDevice());
    if (c.input == Input::ReportCorpus) process.setWorkingDirectory(ReportCorpusFolder);
    process.start(DecodeProgram(), arguments);
    EXPECT_TRUE(process.waitForFinished(120'000));
    return {process.readAllStandardOutput(),
            "exit status " + QByteArray::number(process.exitCode()) + '\n' + process.readAllStandardError()};
}

QByteArray Recorded(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "no recording " << path.toStdString();
    return file.readAll();
}

void Record(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Where two outputs part, as the line of each: a whole output in a failure
// message would drown the difference.
std::string FirstDifference(const QByteArray& expected, const QByteArray& actual) {
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype k = 0; k < std::max(e.size(), a.size()); ++k) {
        const QByteArray want = k < e.size() ? e[k] : QByteArray("(end)");
        const QByteArray got = k < a.size() ? a[k] : QByteArray("(end)");
        if (want != got)
            return "line " + std::to_string(k + 1) + "\n  recorded: " + want.toStdString() + "\n  now:      " +
                   got.toStdString();
    }
    return "equal";
}

class RecordedOutput : public testing::TestWithParam<Case> {};

TEST_P(RecordedOutput, IsUnchanged) {
    const Case c = GetParam();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const Output now = RunDecode(c, scratch.path());
    const QString base = Recordings + QLatin1Char('/') + c.Name();
    if (qEnvironmentVariableIsSet("ZORVIK_RECORD_OUTPUTS")) {
        ASSERT_TRUE(QDir().mkpath(Recordings));
        Record(base + QStringLiteral(".out"), now.out);
        Record(base + QStringLiteral(".err"), now.err);
        return;
    }
    const QByteArray out = Recorded(base + QStringLiteral(".out"));
    const QByteArray err = Recorded(base + QStringLiteral(".err"));
    EXPECT_TRUE(now.out == out) << "standard output differs at " << FirstDifference(out, now.out);
    EXPECT_TRUE(now.err == err) << "standard error differs at " << FirstDifference(err, now.err);
}

// JSON does not follow the regional settings; text and TSV do.
constexpr Case Cases[] = {
    {Input::DecoderCorpus, "json", "en_US.UTF-8", true}, {Input::DecoderCorpus, "tsv", "en_US.UTF-8"},
    {Input::DecoderCorpus, "tsv", "ru_RU.UTF-8"},        {Input::DecoderCorpus, "text", "en_US.UTF-8"},
    {Input::DecoderCorpus, "text", "ru_RU.UTF-8"},       {Input::RealFrames, "json", "en_US.UTF-8", true},
    {Input::RealFrames, "json", "en_US.UTF-8"},          {Input::RealFrames, "tsv", "en_US.UTF-8"},
    {Input::RealFrames, "tsv", "ru_RU.UTF-8"},           {Input::RealFrames, "text", "en_US.UTF-8"},
    {Input::RealFrames, "text", "ru_RU.UTF-8"},          {Input::RealFrames, "explain", "en_US.UTF-8"},
    {Input::ReportCorpus, "json", "en_US.UTF-8", true},  {Input::ReportCorpus, "json", "en_US.UTF-8"},
    {Input::ReportCorpus, "tsv", "en_US.UTF-8"},         {Input::ReportCorpus, "tsv", "ru_RU.UTF-8"},
    {Input::ReportCorpus, "text", "en_US.UTF-8"},        {Input::ReportCorpus, "text", "ru_RU.UTF-8"},
    {Input::ReportCorpus, "explain", "en_US.UTF-8"},
};

INSTANTIATE_TEST_SUITE_P(EveryFormat, RecordedOutput, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& param) {
                             QString name = param.param.Name();
                             name.replace(QLatin1Char('.'), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('_'));
                             return name.toStdString();
                         });

} // namespace
