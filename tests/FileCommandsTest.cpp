// The window with files and logs: opening, dropping, the list of frames,
// comparing two frames, saving, and what it remembers.

#include "FrameListPane.h"
#include "LogWindowFixture.h"
#include "MixedLog.h"
#include "ProgramRun.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QPointer>
#include <QProgressBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include "FifoWriter.h"
#endif

using FileCommandsTest = LogWindowTest;

// Drives the window through files, drops, pastes, menu actions and shortcuts, and checks what
// reaches the frame list, the dump box, the comparison and the saved files. Loading runs beside
// the window: openFile returns at once, so a test waits for the load before it looks at the list.
// Refusals are collected in notices, and the paths the window asks for are taken from answer and
// noted in questions. The window's settings and the default locale outlive a test, so tests that
// depend on them clear or restore them. Where zorvik-decode can do the same job, its output serves
// as the expected result.
TEST_F(FileCommandsTest, ALogOfManyFramesFillsTheListAndAChosenRowIsAnalysed) {
    QByteArray log = LogOf(500);
    Bytes broken = AnswerWithVolume(7);
    // Flipping all eight bits gives a value that cannot equal the right checksum, while the rest
    // of the frame stays whole.
    broken[broken.size() - 2] ^= 0xFF; // checksum
    log += "2026-12-16 04:00:00 RX: " + HexText(broken).toLatin1() + "\n";
    form.openFile(Write("answers.log", log));
    // Has to be checked before WaitForLoad, after which the load is over and the progress bar
    // hidden again.
    EXPECT_TRUE(Loader().isLoading()); // the file is read while the window goes on
    EXPECT_TRUE(Child<QProgressBar>("frameListProgress").isVisible());
    WaitForLoad();

    ASSERT_TRUE(notices.empty());
    EXPECT_TRUE(ListPane().isVisible());
    EXPECT_FALSE(Child<QProgressBar>("frameListProgress").isVisible());
    ASSERT_EQ(List().model()->rowCount(), 501);
    const QStringList first = {"1", "2026-12-16 03:00:00", "253", "9264317", "Тепло (расх. в обратке)", "OK"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(ListCell(0, c), first[c]) << c;
    EXPECT_EQ(ListCell(500, 0), "501");
    // Refused for its checksum, with a whole header: where it came from still shows.
    EXPECT_EQ(ListCell(500, 2), "253");
    EXPECT_EQ(ListCell(500, 3), "9264317");
    EXPECT_TRUE(ListCell(500, 5).startsWith("Ошибка CRC")) << ListCell(500, 5).toStdString();
    EXPECT_EQ(Child<QLabel>("frameListCaption").text(), "«answers.log»: кадров 501");

    List().setCurrentIndex(List().model()->index(42, 0));
    EXPECT_EQ(mmo2().toPlainText(), HexText(AnswerWithVolume(42)));
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(rows(), 2);
    // Row 42 holds volume 42, which is 0x2A, sent as four bytes with the lowest first.
    EXPECT_EQ(Cell(0, 5), "2A000000");
    EXPECT_EQ(mmo1().toPlainText().split(u'\n').first(), "PrimaryID: 253  SecondaryID: 9264317");
}

// The list and zorvik-decode --find read a log through the same finder: the
// same frames, at the same lines and bytes, with the same verdicts.
TEST_F(FileCommandsTest, TheListHoldsTheFramesZorvikDecodeFinds) {
    const MixedLog log = MakeMixedLog();
    const QString path = Write("mixed.log", log.text);
    Open(path);
    const report::FrameList& listed = *Child<FrameListPane>().frames();

    QProcess process;
    process.start(ZORVIK_DECODE, {"--find", "-f", "json", path});
    ASSERT_TRUE(process.waitForFinished(60'000));
    // One JSON object a line. Without trimming, the newline at the end would add an empty element
    // and the sizes below would differ by one.
    const QList<QByteArray> found = process.readAllStandardOutput().trimmed().split('\n');

    // Asserted, not just expected, because the loop indexes all three lists by the same k.
    ASSERT_EQ(listed.size(), static_cast<qsizetype>(log.frames.size()));
    ASSERT_EQ(found.size(), listed.size());
    for (qsizetype k = 0; k < listed.size(); ++k) {
        SCOPED_TRACE(k);
        const QJsonObject object = QJsonDocument::fromJson(found[k]).object();
        EXPECT_EQ(object["line"].toInteger(), listed[k].Line());
        EXPECT_EQ(object["byte"].toInteger(), listed[k].Position());
        EXPECT_EQ(!object.contains("error"), listed[k].Accepted());
        // A frame without an ID becomes -1 on both sides, so a missing ID must be missing in both.
        EXPECT_EQ(object.contains("id") ? object["id"].toString().toLongLong() : -1, listed[k].Id().value_or(-1));
        // Two readers built on the same finder would agree even when both are wrong; the places
        // noted while the log was made give an independent answer.
        EXPECT_EQ(listed[k].Line(), log.frames[static_cast<std::size_t>(k)].line);
        EXPECT_EQ(listed[k].Position(), log.frames[static_cast<std::size_t>(k)].byte);
    }
}

TEST_F(FileCommandsTest, TheLogIsReadOffTheGuiThread) {
    std::vector<QThread*> threads;
    // With form as the context object the lambda runs in the form's thread, even when the signal
    // comes from another, so the vector needs no lock.
    QObject::connect(&Loader(), &LogLoader::readingIn, &form, [&threads](QThread* thread) { threads.push_back(thread); });
    Open(Write("answers.log", LogOf(3)));
    ASSERT_EQ(threads.size(), 1u);
    QThread* const thread = threads.front();
    EXPECT_NE(thread, nullptr);
    // Only the pointers are compared. The reading thread may have ended by now, so it must not be
    // dereferenced.
    EXPECT_NE(thread, QCoreApplication::instance()->thread());
}

TEST_F(FileCommandsTest, AFileOfOneDumpOrOneFrameGoesIntoTheDumpBox) {
    struct Case {
        const char* name;
        QByteArray contents;
        // A file that is one dump is shown as it was written; from a log with other text around
        // the frame, just the frame is shown.
        QString dump; // the box afterwards
    };
    const QString oneFrame = HexText(AnswerWithVolume(9));
    const Case cases[] = {
        {"the sample as written", Sample().toLatin1(), Sample()},
        {"one frame in a log", "log start\n03:04:05 RX: " + oneFrame.toLatin1() + "\nlog end\n", oneFrame},
        {"a log not in UTF-8", "\xCE\xF2\xE2\xE5\xF2: " + oneFrame.toLatin1() + "\r\n", oneFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from an empty table, so the rows counted below must come from the file
        // just opened and not from the case before. Notices from this analysis are dropped for the
        // same reason.
        Analyse(QStringLiteral("68")); // no frame: the table is empty
        notices.clear();
        Open(Write("one.txt", c.contents));
        EXPECT_TRUE(notices.empty());
        EXPECT_EQ(mmo2().toPlainText(), c.dump);
        EXPECT_GT(rows(), 0);
        EXPECT_FALSE(ListPane().isVisible());
    }
}

TEST_F(FileCommandsTest, ALogSavedAsUtf16IsReadAsText) {
    const QString log = QString::fromLatin1(LogOf(3));
    // The encoder writes no byte order mark unless asked, so FF FE is put in front by hand.
    Open(Write("utf16.log", QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(log)));
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(List().model()->rowCount(), 3);
    EXPECT_EQ(ListCell(2, 1), "2026-12-16 03:00:02");
}

TEST_F(FileCommandsTest, BadFilesSayWhyAndLoseNothing) {
    // Puts a list, a chosen row and its analysis in place first. The cases never restore them, so
    // each one must leave all three as they were.
    Open(Write("answers.log", LogOf(3)));
    List().setCurrentIndex(List().model()->index(1, 0));
    ASSERT_EQ(rows(), 2);
    const QString shownDump = mmo2().toPlainText();

    QByteArray binary;
    // 7919 is odd, so k * 7919 modulo 256 runs through all 256 byte values before it repeats: 0,
    // 239, 222 and so on. The largest product, about 792 million, still fits in an int.
    for (int k = 0; k < 100'000; ++k) binary += static_cast<char>(k * 7919 % 256);
    struct Case {
        const char* name;
        QString path;
        QString message;
    };
    const Case cases[] = {
        {"vanished", folder.filePath("gone.log"), "Не удалось открыть «gone.log»: "},
        {"binary", Write("image.bin", binary), "В «image.bin» нет кадров M-Bus."},
        {"empty", Write("empty.log", {}), "В «empty.log» нет кадров M-Bus."},
        {"no frame", Write("requests.log", "03:04:05 TX: 10 5B FE 59 16\n03:04:05 RX: E5\n"),
         "В «requests.log» нет кадров M-Bus."},
        {"not UTF-8, no frame", Write("cp1251.log", "\xCE\xF2\xE2\xE5\xF2 \xED\xE5\xF2\n"),
         "В «cp1251.log» нет кадров M-Bus."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        Open(c.path);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].notice.kind, Notice::Kind::Error);
        // Compared by its beginning, since the message for a file that cannot be opened goes on
        // with a reason after the colon.
        EXPECT_TRUE(notices[0].notice.text.startsWith(c.message)) << notices[0].notice.text.toStdString();
        EXPECT_EQ(mmo2().toPlainText(), shownDump);
        EXPECT_EQ(rows(), 2);
        EXPECT_EQ(List().model()->rowCount(), 3);
        EXPECT_TRUE(ListPane().isVisible());
    }
}

TEST_F(FileCommandsTest, CancellingKeepsWhatWasShown) {
    Open(Write("three.log", LogOf(3)));
    // Long enough that the load is still running when the button is clicked; openFile is therefore
    // not followed by a wait.
    form.openFile(Write("long.log", LogOf(20'000)));
    QTest::mouseClick(&Child<QPushButton>("frameListCancel"), Qt::LeftButton);
    EXPECT_FALSE(Loader().isLoading());
    // Lets anything the reader had already queued arrive. Results of a cancelled load must not
    // replace the three frames shown, nor raise a notice.
    QCoreApplication::processEvents();
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(List().model()->rowCount(), 3);
    EXPECT_EQ(Child<QLabel>("frameListCaption").text(), "«three.log»: кадров 3");
    EXPECT_FALSE(Child<QProgressBar>("frameListProgress").isVisible());
}

#ifdef Q_OS_UNIX
// «Отмена», opening another file and closing the window return at once while
// the reader waits on a FIFO that gives nothing or sits inside a line that
// never ends; the FIFO's writer is still there when each has returned. Inside
// the endless line the reader stops at once.
TEST_F(FileCommandsTest, TheWindowNeverWaitsForTheReader) {
    for (const FifoWriter::Writes writes : {FifoWriter::Writes::Nothing, FifoWriter::Writes::EndlessLine}) {
        const bool endless = writes == FifoWriter::Writes::EndlessLine;
        SCOPED_TRACE(endless ? "an endless line" : "nothing");
        // The writer holds out for 20 seconds. GaveUp being false after a call shows that the call
        // returned before that, and so did not wait for the FIFO to end.
        const FifoWriter fifo(folder.filePath(endless ? "endless.fifo" : "silent.fifo"), writes);
        // Becomes null by itself when the thread object is deleted, so the check after cancelling
        // never touches a dead thread.
        QPointer<QThread> reader;
        const QMetaObject::Connection started =
            QObject::connect(&Loader(), &LogLoader::readingIn, &form, [&reader](QThread* thread) { reader = thread; });
        form.openFile(fifo.Path());
        // Cancelling earlier could stop a load that has not yet reached the file, which would
        // prove nothing about a waiting reader.
        QTRY_VERIFY_WITH_TIMEOUT(reader, 10'000);
        // The FIFO and a log are opened again below; still connected, the lambda would overwrite
        // reader with their threads.
        QObject::disconnect(started);

        QTest::mouseClick(&Child<QPushButton>("frameListCancel"), Qt::LeftButton);
        EXPECT_FALSE(fifo.GaveUp());
        EXPECT_FALSE(Loader().isLoading());
        // With a silent FIFO the reader may sit in its read until the writer closes, so its prompt
        // end is asked for just in the endless case.
        if (endless) {
            // Ended and deleted already, or ending: it is deleted only in this thread.
            EXPECT_TRUE(reader.isNull() || reader->wait(10'000)) << "the reader stops inside the line";
        }

        form.openFile(fifo.Path());
        // This time nothing is cancelled: opening the log must itself put aside the load still
        // waiting on the FIFO.
        Open(Write("three.log", LogOf(3)));
        EXPECT_FALSE(fifo.GaveUp());
        EXPECT_EQ(List().model()->rowCount(), 3);

        // A window of its own, held by pointer, so that it can be destroyed in the middle of a
        // load while form lives on.
        auto closing = std::make_unique<TForm1>([](const Notice&) {});
        closing->openFile(fifo.Path());
        closing.reset();
        EXPECT_FALSE(fifo.GaveUp());
    }
}
#endif

TEST_F(FileCommandsTest, DroppedFilesAndTextAreRead) {
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        QString caption;
    };
    const Case cases[] = {
        {"a file", [this](QMimeData& mime) { mime.setUrls({QUrl::fromLocalFile(Write("dropped.log", LogOf(4)))}); },
         "«dropped.log»: кадров 4"},
        {"text", [](QMimeData& mime) { mime.setText(QString::fromLatin1(LogOf(5))); },
         "«перетащенный текст»: кадров 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData mime;
        c.fill(mime);
        // The events keep a pointer to the mime data, so it must stay alive until both have been
        // handled. Sending them directly needs no real drag.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &drop);
        WaitForLoad();
        EXPECT_EQ(Child<QLabel>("frameListCaption").text(), c.caption);
    }

    // A file manager offers a file also as its path in text: not for the dump box.
    const QString dump = mmo2().toPlainText();
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(Write("dropped.log", LogOf(4)))});
    file.setText(folder.filePath("dropped.log"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    // Goes to the dump box itself, where a text edit would by default insert the dropped text. The
    // file must win over the path given as text, and the box keep its contents.
    QCoreApplication::sendEvent(mmo2().viewport(), &drop);
    WaitForLoad();
    EXPECT_EQ(mmo2().toPlainText(), dump);
}

// A log, pasted into the dump box or dropped on the window, in any notation a
// log reader takes, reaches the list; a single frame goes into the dump box
// and is analysed, as when a file of one frame is opened.
TEST_F(FileCommandsTest, PastedAndDroppedLogsReachTheListInEveryNotation) {
    const Bytes frame = AnswerWithVolume(7);
    QStringList prefixed;
    // Two digits padded with a zero, so a byte of 7 is written as 0x07.
    for (const std::uint8_t byte : frame) prefixed.append(QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0')));
    struct Case {
        const char* name;
        QString text;
        int frames; // 1: into the dump box
    };
    const Case cases[] = {
        {"0x and commas", prefixed.join(QStringLiteral(", ")), 1},
        {"run together", HexText(frame).remove(u' '), 1},
        {"behind a time stamp", QStringLiteral("2026-12-01 10:00:00 RX: ") + HexText(frame), 1},
        {"time-stamped lines", QString::fromLatin1(LogOf(3)), 3},
        {"one dump a line", HexText(frame) + u'\n' + HexText(AnswerWithVolume(8)) + u'\n', 2},
        {"2,000 lines", QString::fromLatin1(LogOf(2'000)), 2'000},
    };
    const std::function<void(const QString&)> ways[] = {
        [this](const QString& text) {
            // Selecting everything means an ordinary paste would replace the sample. That a log
            // leaves the sample in place shows the paste was taken as a log.
            mmo2().selectAll();
            QGuiApplication::clipboard()->setText(text);
            mmo2().paste();
        },
        [this](const QString& text) {
            QMimeData mime;
            mime.setText(text);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&form, &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&form, &drop);
        },
    };
    const char* wayNames[] = {"pasted", "dropped"};
    for (int way = 0; way < 2; ++way)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(wayNames[way]) + ": " + c.name);
            // Put back before each of the twelve rounds, so a box that was left alone can be told
            // from one that was filled.
            mmo2().setPlainText(Sample());
            notices.clear();
            ways[way](c.text);
            WaitForLoad();
            EXPECT_TRUE(notices.empty());
            // A single frame, in whatever notation it came, is rewritten as spaced hex and
            // analysed; its volume 7 reads 07000000. Several frames go to the list and leave the
            // box as it was.
            if (c.frames == 1) {
                EXPECT_EQ(mmo2().toPlainText(), HexText(frame));
                EXPECT_EQ(Cell(0, 5), "07000000");
            } else {
                EXPECT_EQ(List().model()->rowCount(), c.frames);
                EXPECT_EQ(mmo2().toPlainText(), Sample());
            }
        }
}

// What the dump box holds, read as a log: for a text «Анализ» refuses.
TEST_F(FileCommandsTest, TheFramesInTheDumpBoxCanBeListed) {
    // Four frames in one text are no single dump, so the analysis is refused, and the notice
    // points to the command tried next.
    Analyse(QString::fromLatin1(LogOf(4)));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].notice.detail,
              "В тексте кадров M-Bus: 4 — «Кадры → Найти кадры в дампе» (Ctrl+L) покажет их списком");
    QTest::keyClick(&mmo2(), Qt::Key_L, Qt::ControlModifier);
    WaitForLoad();
    EXPECT_EQ(Child<QLabel>("frameListCaption").text(), "«поле дампа»: кадров 4");
}

TEST_F(FileCommandsTest, ComparesTwoRowsOrTheLastTwoAnalyses) {
    const QLocale saved;
    // The plain C locale gives a decimal point in the expected values below.
    QLocale::setDefault(QLocale::c());
    Trigger("compareFrames");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].notice.text,
              "Для сравнения выберите две строки в списке кадров или проведите два анализа.");

    // Throws because an ASSERT cannot be used in a function that returns a value. The table is
    // looked up at each call, so no model of an earlier comparison is kept.
    const auto compared = [this]() -> QAbstractItemModel& {
        auto* table = form.findChild<QTableView*>("compareTable");
        if (!table) throw std::runtime_error("no comparison");
        return *table->model();
    };
    Open(Write("answers.log", LogOf(10)));
    SelectListRows({3, 8});
    Trigger("compareFrames");
    ASSERT_EQ(compared().rowCount(), 2);
    const QStringList volume = {"04", "", "13", "", "Объем", "куб.м.", "03000000", "0.003", "08000000", "0.008",
                                "0.005", "изменено"};
    for (int c = 0; c < 12; ++c) EXPECT_EQ(compared().index(0, c).data().toString(), volume[c]) << c;
    // The changed volume has a background; the second record, equal in both frames, has none.
    EXPECT_TRUE(compared().index(0, 7).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(compared().index(1, 7).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(compared().index(1, 11).data().toString(), "без изменений");
    EXPECT_EQ(Child<QWidget>("compareView").windowTitle(), "Сравнение: A — строка 4, B — строка 9");

    Analyse(AnswerWithVolume(1));
    Analyse(Sample());
    // Without two chosen rows the comparison falls back on the last two analyses, the older one as
    // A.
    List().clearSelection();
    Trigger("compareFrames");
    EXPECT_EQ(Child<QWidget>("compareView").windowTitle(), "Сравнение: A — предыдущий анализ, B — текущий анализ");
    EXPECT_EQ(compared().rowCount(), 16); // volume and temperature matched, 14 records only in B
    QLocale::setDefault(saved);
}

namespace {

struct Saved {
    const char* suffix;
    const char* format; // zorvik-decode's
};

// What zorvik-decode reports for the dump: its output, and but in JSON, whose
// error object carries them, its messages without its name before them.
QByteArray ReportedByTheCommandLine(const QString& dump, const char* format) {
    QProcess process;
    // The messages and number format must be those of the window, which the test sets to Russian.
    SetLanguage(process, "ru_RU.UTF-8");
    process.start(ZORVIK_DECODE, {"-f", format});
    process.write(dump.toUtf8());
    // The program reads the dump from standard input and needs its end to know that the dump is
    // complete.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60'000));
    QByteArray reported = process.readAllStandardOutput();
    if (QByteArrayView(format) != "json") reported += process.readAllStandardError().replace("zorvik-decode: ", "");
    return reported;
}

} // namespace

TEST_F(FileCommandsTest, SavesTheAnalysisAsZorvikDecodeWritesIt) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Before the first analysis there is nothing to save, and the window says so.
    Trigger("saveAnalysis");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].notice.text, "Сохранять нечего: анализа ещё не было.");

    QString badChecksum = Sample();
    badChecksum.replace(QStringLiteral("71 16"), QStringLiteral("70 16"));
    // The last two-part suffix also ends in .txt, so it must be told from plain text.
    const Saved formats[] = {{"txt", "text"}, {"tsv", "tsv"}, {"json", "json"}, {"explain.txt", "explain"}};
    // An accepted frame, one that fails its checksum, and a text with a G, which is no hex digit:
    // refused analyses can be saved as well.
    for (const QString& dump : {Sample(), badChecksum, QStringLiteral("68 G1")}) {
        Analyse(dump);
        for (const Saved& format : formats) {
            SCOPED_TRACE(format.suffix);
            // Has to be set before the key press, since the path is asked for while the key is
            // handled.
            answer = folder.filePath(QStringLiteral("analysis.") + QLatin1String(format.suffix));
            QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
            ASSERT_FALSE(questions.empty());
            EXPECT_EQ(questions.back().purpose, PathQuestion::Purpose::Save);
            EXPECT_EQ(Read(answer), ReportedByTheCommandLine(dump, format.format));
            // Two empty outputs would be equal too, so the comparison alone could pass with
            // nothing written.
            EXPECT_FALSE(Read(answer).isEmpty());
        }
    }
    QLocale::setDefault(saved);
}

// For spreadsheets: the table's cells in the regional settings, a cell with
// a comma or a quote in quotes, CR LF after each record (RFC 4180).
TEST_F(FileCommandsTest, SavesTheTableAsCommaSeparatedValues) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Two records. 02 59 65 08 is a temperature of 21.49; 0D FD 0E 03 22 2C 41 is a text of three
    // characters sent last one first, so it reads A, comma, quote.
    Analyse(LongFrameWith({0x02, 0x59, 0x65, 0x08, 0x0D, 0xFD, 0x0E, 0x03, 0x22, 0x2C, 0x41}));
    // The suffix in capitals must be recognised as well.
    const QString csv = folder.filePath("table.CSV");
    Files().saveAnalysis(csv);
    const QList<QByteArray> records = Read(csv).split('\n');
    // The heading, two records and the empty piece after the last line end. Splitting at the
    // newline leaves the carriage return on each record.
    ASSERT_EQ(records.size(), 4);
    EXPECT_TRUE(records[0].startsWith("N,DIF,DIFE,VIF,VIFE,Value,Val*Mult,Описание,Ед.изм.,Mult,SU,TF,STR,FNC,DType,"));
    // The decimal comma is also the separator, so the numbers that contain it are in quotes.
    EXPECT_EQ(records[1], "1,02,,59,,6508,\"21,49\",Темп-ра подачи,гр.С,\"0,01\",0,0,0,0,vtSmallInt,"
                          "температура подачи,\"21,49 °C\"\r");
    // The quote inside the text is doubled and the whole cell put in quotes.
    EXPECT_TRUE(records[2].contains(",\"A,\"\"\",")) << records[2].toStdString();
    EXPECT_TRUE(records[2].endsWith("\r"));
    EXPECT_EQ(records[3], "");
    QLocale::setDefault(saved);
}

TEST_F(FileCommandsTest, AnUnknownSuffixIsRefusedAndWritesNothing) {
    Analyse(Sample());
    // An unknown suffix, none at all, and one that lacks the .txt needed to make it .explain.txt.
    for (const char* name : {"analysis.xlsx", "analysis", "analysis.explain"}) {
        SCOPED_TRACE(name);
        notices.clear();
        Files().saveAnalysis(folder.filePath(QString::fromLatin1(name)));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].notice.text,
                  QStringLiteral("Не сохранено: формат файла «%1» неизвестен; анализ сохраняется в файлы .txt, .tsv, "
                                 ".csv, .json и .explain.txt.")
                      .arg(QString::fromLatin1(name)));
        EXPECT_FALSE(QFile::exists(folder.filePath(QString::fromLatin1(name))));
    }
}

TEST_F(FileCommandsTest, RecentFilesAreListedNewestFirstAndOpenAgain) {
    // The list is kept in the settings, so entries left there would shift the expected numbers.
    WindowSettings()->remove(RecentKey);
    const QString first = Write("first.log", LogOf(2));
    const QString second = Write("second.log", LogOf(3));
    Open(first);
    Open(second);
    // Opening the first file again moves it to the top; it is not listed twice.
    Open(first);
    const auto listed = [](QWidget& window) {
        QStringList names;
        for (QAction* action : window.findChildren<QAction*>(QStringLiteral("recentFile"))) names.append(action->text());
        return names;
    };
    EXPECT_EQ(listed(form), (QStringList{"&1 first.log", "&2 second.log"}));
    // A second window has opened nothing itself, so its list can come only from the settings.
    TForm1 again([](const Notice&) {});
    EXPECT_EQ(listed(again), (QStringList{"&1 first.log", "&2 second.log"}));

    // Index 1 is second.log. Opening it from the menu moves it to the top as well.
    form.findChildren<QAction*>(QStringLiteral("recentFile")).at(1)->trigger();
    WaitForLoad();
    EXPECT_EQ(Child<QLabel>("frameListCaption").text(), "«second.log»: кадров 3");
    EXPECT_EQ(listed(form).first(), "&1 second.log");
    WindowSettings()->clear();
}

TEST_F(FileCommandsTest, SavesTheListAsTsvAndJsonLines) {
    Open(Write("answers.log", LogOf(3)));
    const QString tsv = folder.filePath("list.tsv");
    Files().saveFrameList(tsv);
    EXPECT_EQ(QString::fromUtf8(Read(tsv)),
              "Строка\tВремя\tАдрес\tID\tТип прибора\tРезультат\n"
              "1\t2026-12-16 03:00:00\t253\t9264317\tТепло (расх. в обратке)\tOK\n"
              "2\t2026-12-16 03:00:01\t253\t9264317\tТепло (расх. в обратке)\tOK\n"
              "3\t2026-12-16 03:00:02\t253\t9264317\tТепло (расх. в обратке)\tOK\n");

    const QString jsonLines = folder.filePath("list.jsonl");
    Files().saveFrameList(jsonLines);
    const QList<QByteArray> lines = Read(jsonLines).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(second["line"].toInt(), 2);
    // The byte counts from 0. The second line starts where a log of one frame ends, and its time
    // stamp with RX: and the spaces takes 24 characters before the frame.
    EXPECT_EQ(second["byte"].toInt(), LogOf(1).size() + 24);
    EXPECT_EQ(second["time"].toString(), "2026-12-16 03:00:01");
    EXPECT_EQ(second["frame"].toString(), HexText(AnswerWithVolume(1)).remove(u' '));
    EXPECT_EQ(second["secondary_id"].toInt(), 9264317);
    // An absent key would be undefined, not null, so an accepted frame must carry the key with a
    // null value.
    EXPECT_TRUE(second["error"].isNull());
    EXPECT_TRUE(notices.empty());

    // The folder does not exist, so the file cannot be created, and that must be reported.
    Files().saveFrameList(folder.filePath("no such folder/list.tsv"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].notice.text.startsWith("Не удалось записать «list.tsv»")) << notices[0].notice.text.toStdString();
}

TEST_F(FileCommandsTest, RemembersTheFolderAndTheGeometry) {
    const QString path = Write("answers.log", LogOf(2));
    answer = path;
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    WaitForLoad();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].purpose, PathQuestion::Purpose::Open);
    EXPECT_EQ(List().model()->rowCount(), 2);
    // With an empty answer no file is opened; this second question matters for the folder it
    // proposes.
    answer.clear();
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(questions.size(), 2u);
    // Compared as QDir, so a difference in spelling such as a slash at the end does not count.
    EXPECT_EQ(QDir(questions[1].folder), QDir(folder.path()));

    form.resize(1011, 707);
    // The size reaches the next window through the settings, so it must have been stored by the
    // time this one is closed.
    form.close();
    TForm1 again([](const Notice&) {});
    EXPECT_EQ(again.size(), QSize(1011, 707));
    // Keeps the stored folder, files and size from reaching later tests.
    WindowSettings()->clear();
}
