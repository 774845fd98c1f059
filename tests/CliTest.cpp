// Runs zorvik-decode as a user would, on fixtures, and reads what it prints.

#include "CliRun.h"
#include "QtPrinting.h"
#include "SampleTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Joins the caption and the 16 sample rows, a newline after each, so a test can compare the whole
// output at once. The decimal point is a parameter because the two locales tried below differ in
// nothing else.
QString ExpectedTsv(QChar decimalPoint) {
    QString tsv = CaptionLine + u'\n';
    for (int row = 0; row < 16; ++row) tsv += SampleLine(row, decimalPoint) + u'\n';
    return tsv;
}

} // namespace

TEST(ZorvikDecode, TsvIsTheWindowsTableInTheUsersLocale) {
    for (auto [lang, point] : {std::pair{"en_US.UTF-8", u'.'}, std::pair{"ru_RU.UTF-8", u','}}) {
        SCOPED_TRACE(lang);
        // The dump is named among the arguments here and the input stays empty; the text and JSON
        // tests below hand the dump over as input instead.
        const Result r = Decode({"--format", "tsv", Sample}, {}, lang);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, ExpectedTsv(point));
        EXPECT_EQ(r.err, "");
    }
}

TEST(ZorvikDecode, TextReportOfTheSample) {
    // No arguments at all, so this also fixes the text report as the default format. The Russian
    // locale is what makes the temperature below read 21,49.
    const Result r = Decode({}, SampleText(), "ru_RU.UTF-8");
    EXPECT_EQ(r.status, 0);
    const QStringList lines = r.out.split('\n');
    ASSERT_GE(lines.size(), 32);
    // The heading at index 14 is compared with itself: this check fixes the 14 lines above it word
    // for word and leaves the heading's own wording open.
    EXPECT_EQ(lines.mid(0, 15),
              SampleDevice + QStringList("") + SampleHeaderLines + QStringList({"", "MDH byte: 00", "", lines[14]}));
    // Columns line up by letters, Cyrillic included: every row puts "Описание" cells at one column.
    const qsizetype descriptionColumn = lines[14].indexOf("Описание");
    // With the heading at index 14, record n stands at 14 + n: index 17 is record 3, and index 21
    // is record 7, the one whose raw 2149 times 0.01 is shown.
    EXPECT_EQ(lines[17].indexOf("Объем"), descriptionColumn);
    EXPECT_EQ(lines[21].indexOf("Темп-ра подачи"), descriptionColumn);
    EXPECT_TRUE(lines[21].contains("21,49"));
    EXPECT_EQ(lines.size(), 14 + 1 + 16 + 1); // heading, 16 rows, and the final newline
}

TEST(ZorvikDecode, JsonCarriesEveryField) {
    const Result r = Decode({"-f", "json"}, SampleText());
    ASSERT_EQ(r.status, 0);
    const QJsonObject frame = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(frame["bytes_read"].toInt(), 121);
    // The declared size counts the whole frame: L is 73 hex, that is 115, and four bytes before
    // the counted part and two after it make 121.
    EXPECT_EQ(frame["declared_size"].toInt(), 121);
    EXPECT_EQ(frame["primary_id"].toInt(), 253);
    // The same four bytes in two forms. They arrive as 17 43 26 09 with the low pair first, so the
    // number is 09264317 and loses its leading zero, while id_number below keeps the order of
    // arrival.
    EXPECT_EQ(frame["secondary_id"].toInt(), 9264317);
    EXPECT_EQ(frame["medium_text"].toString(), "Тепло (расх. в обратке)");
    EXPECT_EQ(frame["header"]["id_number"].toString(), "17432609");
    EXPECT_EQ(frame["header"]["manufacturer_code"].toString(), "SVT");
    EXPECT_EQ(frame["mdh"].toString(), "00");
    // The records fill the data area up to the checksum, so no byte is left to be an MDH. Its text
    // is still "00", and only the null offset tells that nothing was read.
    EXPECT_TRUE(frame["mdh_offset"].isNull());
    EXPECT_TRUE(frame["warning"].isNull());
    const QJsonArray records = frame["records"].toArray();
    ASSERT_EQ(records.size(), 16);
    const QJsonObject seventh = records[6].toObject();
    EXPECT_EQ(seventh["type"].toString(), "vtSmallInt");
    EXPECT_EQ(seventh["value"].toInt(), 2149);
    // Compared for equality, so the JSON text must carry enough digits to read back as the same
    // double.
    EXPECT_EQ(seventh["scaled"].toDouble(), 2149 * 0.01); // exactly the double the decoder computed
    EXPECT_EQ(seventh["description"].toString(), "Темп-ра подачи");
    EXPECT_EQ(seventh["db_code"].toInt(), 30);
    EXPECT_EQ(records[15].toObject()["dife"].toString(), "8040");
    // DIFE 80 has bit 7 set, so another follows, and bit 6 clear. In the second one, 40, bit 6 is
    // set and counts as 2, which gives subunit 2.
    EXPECT_EQ(records[15].toObject()["subunit"].toInt(), 2);
    // Places are offsets in the frame. DIF 84 means four data bytes, at 115 to 118, with neither a
    // length byte nor a text unit, hence the two nulls. QJsonObject keeps its keys sorted, so the
    // compact text has one fixed order.
    EXPECT_EQ(QJsonDocument(records[15]["places"].toObject()).toJson(QJsonDocument::Compact),
              R"({"data":115,"dif":111,"dife":[112,113],"length":null,"unit":null,"vif":114,"vife":[]})");

    // The records' byte ranges tile the data area, from after the fixed header to before the checksum.
    int next = 19;
    for (const QJsonValue& record : records) {
        // Each record must begin where the last one ended, so a gap or an overlap shows at the
        // record that causes it.
        EXPECT_EQ(record["offset"].toInt(), next);
        next += record["size"].toInt();
    }
    EXPECT_EQ(next, 119);
}

TEST(ZorvikDecode, BatchModeDecodesEachLineOnItsOwn) {
    const QByteArray sample = SampleText();
    QByteArray badChecksum = sample;
    // 71 16 are the checksum and the stop byte. Only the checksum changes, so this line is still a
    // complete frame when it is refused.
    badChecksum.replace("71 16", "70 16");
    // Six input lines: good, empty, not hex, bad checksum ending in CR LF, blanks only, good.
    // Blank lines give no output but still count, which is why the numbers expected below are 1,
    // 3, 4 and 6.
    const QByteArray input = sample + "\n\nzz 12\n" + badChecksum + "\r\n   \n" + sample + "\n";
    const Result r = Decode({"--lines", "--format", "json"}, input);
    // One refused line is enough for status 1, though the lines after it are still decoded.
    EXPECT_EQ(r.status, 1);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    const auto object = [&](int k) { return QJsonDocument::fromJson(lines[k].toUtf8()).object(); };
    EXPECT_EQ(object(0)["line"].toInt(), 1);
    EXPECT_EQ(object(0)["records"].toArray().size(), 16);
    EXPECT_EQ(object(1)["line"].toInt(), 3);
    EXPECT_EQ(object(1)["error"].toString(), "''$zz'' is not a valid integer value");
    EXPECT_EQ(object(2)["line"].toInt(), 4);
    EXPECT_EQ(object(2)["error"].toString(), "Ошибка CRC: ожидалось 71 получено 70");
    EXPECT_EQ(object(2)["bytes_read"].toInt(), 121);
    EXPECT_EQ(object(3)["line"].toInt(), 6);
    EXPECT_EQ(r.err, "zorvik-decode: line 3: ''$zz'' is not a valid integer value.\n"
                     "zorvik-decode: line 4: Ошибка CRC: ожидалось 71 получено 70.\n"
                     "zorvik-decode: line 4: Контрольная сумма, смещение 119 (от 0): сумма байтов от C до конца данных по "
                     "модулю 256: ожидалось 71, получено 70\n");

    const Result tsv = Decode({"--lines", "-f", "tsv"}, input);
    const QStringList rows = tsv.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 1 + 16 + 16);
    EXPECT_TRUE(rows[0].startsWith("line\tN\tDIF\t"));
    EXPECT_TRUE(rows[1].startsWith("1\t1\t04\t"));
    EXPECT_TRUE(rows[32].startsWith("6\t16\t84\t8040\t"));
}

TEST(ZorvikDecode, RejectedFramesAndUnreadableInput) {
    // Status 0 goes with an accepted frame even if its scan stopped early, 1 with input that was
    // refused, 2 with a file or an argument the program cannot use.
    struct Case {
        const char* what;
        QStringList arguments;
        QByteArray input;
        int status;
        // Null leaves the output unchecked.
        const char* out;
        // Null asks only for the program's name in front of the message, not for its wording.
        const char* err;
    };
    // The limit of 261 bytes is the largest one-byte L, 255, plus the six bytes around the counted
    // part, so 262 is the first length over it.
    const Case cases[] = {
        {"failed parse prints nothing", {}, "68 G1", 1, "", "zorvik-decode: ''$G1'' is not a valid integer value.\n"},
        {"rejected frame keeps the byte count", {}, "", 1, "Число байт в пакете 0 указанный размер 6\n",
         "zorvik-decode: 0 и/или 3 байт <> $68.\n"
         "zorvik-decode: Старт, смещение 0 (от 0): стартовый байт длинного кадра: ожидалось 68; байта нет\n"},
        {"a log refused as a dump tells of --find", {}, "2026-12-01 10:00:00 " + HexText(LongFrameWith({})), 1, "",
         "zorvik-decode: ''$2026-12-01'' is not a valid integer value.\n"
         "zorvik-decode: 1 M-Bus frame(s) found in it read as a log: --find reads them\n"},
        {"too many bytes", {}, QByteArray("00 ").repeated(262), 1, "",
         "zorvik-decode: Слишком много байт: пакет M-Bus не длиннее 261 байта.\n"},
        {"stopped scan warns",
         {},
         HexText(LongFrameWith({0x01, 0x13, 0x05, 0x0F, 0xAA, 0xBB})),
         0,
         nullptr,
         "zorvik-decode: Внимание! Неподдерживаемый тип данных DIF = 15\n"},
        {"unreadable file", {"/nonexistent/dump.txt"}, "", 2, "", nullptr},
        {"unknown format", {"-f", "xml"}, "", 2, "", nullptr},
        {"the field map is JSON's", {"-f", "tsv", "--fields"}, "", 2, "",
         "zorvik-decode: --fields goes with --format json\nTry 'zorvik-decode --help'.\n"},
        {"unknown option", {"--frobnicate"}, "", 2, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = Decode(c.arguments, c.input);
        EXPECT_EQ(r.status, c.status);
        if (c.out) {
            EXPECT_EQ(r.out, QString::fromUtf8(c.out));
        }
        if (c.err) {
            EXPECT_EQ(r.err, QString::fromUtf8(c.err));
        } else {
            EXPECT_TRUE(r.err.startsWith("zorvik-decode: ")) << r.err.toStdString();
        }
    }
    // The table checks only the start of this message; the user also needs to see which file was
    // meant.
    EXPECT_TRUE(Decode({"/nonexistent/dump.txt"}).err.contains("/nonexistent/dump.txt"));
}

TEST(ZorvikDecode, HelpAndVersion) {
    const Result help = Decode({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("--format"));
    EXPECT_TRUE(help.out.contains("--lines"));
    const Result version = Decode({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.trimmed(), "zorvik-decode " ZORVIK_VERSION);
}

TEST(ZorvikDecode, ExplainGivesEveryFieldOnAnAlignedLine) {
    const Result r = Decode({"-f", "explain", Sample});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    QStringList lines = r.out.split('\n');
    // Splitting text that ends in a newline leaves an empty last piece. Taking it off proves the
    // newline is there and keeps it out of the count.
    ASSERT_EQ(lines.takeLast(), "");
    ASSERT_EQ(lines.size(), 75); // 14 frame and header fields; 16 records: 48 DIF, VIF and data, 3 DIFE, 8 VIFE; checksum, stop
    EXPECT_EQ(lines[0], "  0  68           Старт              стартовый байт длинного кадра");
    EXPECT_EQ(lines[7], "  7  17 43 26 09  ID                 идентификационный номер 09264317 (8 цифр BCD, младшая пара первой)");
    EXPECT_EQ(lines[73], "119  71           Контрольная сумма  сумма байтов от C до конца данных по модулю 256: 71, сходится");
    // Every meaning starts in one column.
    const qsizetype meaningColumn = lines[0].indexOf(u"стартовый");
    // A blank just before the column and a letter in it mean that the meaning starts exactly
    // there. Positions count QString characters, so a Cyrillic letter takes one, not its two UTF-8
    // bytes.
    for (const QString& line : lines) {
        EXPECT_EQ(line.at(meaningColumn - 1), u' ') << line.toStdString();
        EXPECT_NE(line.at(meaningColumn), u' ') << line.toStdString();
    }
}

TEST(ZorvikDecode, ExplainShowsTheMetersControlCharactersAsCodes) {
    // A plain-text unit and a text value that would clear the screen.
    const Bytes frame = LongFrameWith({0x01, 0x7C, 0x04, 'J', '2', '[', 0x1B, 0x05, // unit ESC [ 2 J, value 5
                                       0x0D, 0x13, 0x02, 0x07, 0x1B});               // text value ESC BEL
    const Result r = Decode({"-f", "explain"}, HexText(frame));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The raw characters must not reach the output in any field, while the visible code for ESC
    // must, so dropping them silently would fail too.
    EXPECT_FALSE(r.out.contains(QChar(0x1B)));
    EXPECT_FALSE(r.out.contains(QChar(0x07)));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\\x1B"))) << r.out.toStdString();
}

TEST(ZorvikDecode, ExplainEndsARejectedFrameWithItsFailure) {
    Bytes frame = LongFrameWith({0x02, 0x59, 0x65, 0x08});
    // The checksum is the last byte but one. number() writes no leading zero, so if the record
    // bytes are changed, the sum must stay at 10 hex or above for these texts to match.
    const QString computed = QString::number(frame[frame.size() - 2], 16).toUpper();
    // Flipping one bit gives a wrong checksum whatever the right one is.
    frame[frame.size() - 2] ^= 1;
    const QString received = QString::number(frame[frame.size() - 2], 16).toUpper();
    const Result r = Decode({"-f", "explain"}, HexText(frame));
    EXPECT_EQ(r.status, 1);
    QStringList lines = r.out.split('\n');
    ASSERT_EQ(lines.takeLast(), "");
    // 14 frame and header fields, the record area as a single line, and the failing checksum at
    // offset 19 + 4 = 23.
    ASSERT_EQ(lines.size(), 16);
    EXPECT_TRUE(lines[14].contains(u"Записи данных"));
    EXPECT_TRUE(lines[15].startsWith("23  " + received + "           Контрольная сумма  ОШИБКА: ")) << lines[15].toStdString();
    EXPECT_TRUE(lines[15].endsWith("ожидалось " + computed + ", получено " + received)) << lines[15].toStdString();
    EXPECT_TRUE(r.err.contains("Ошибка CRC: ожидалось " + computed + " получено " + received));
}
