#include "Formatting.h"
#include "DateTimeWriter.h"
#include "Locales.h"

#include "QtPrinting.h"
#include "ShownText.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace report;

namespace {

std::string GeneralFloat(double value, std::string_view point = ".") {
    std::string text = "before:";
    {
        OutputCursor out(text);
        AppendGeneralFloat(out, value, point);
    }
    EXPECT_EQ(text.substr(0, 7), "before:");
    return text.substr(7);
}

std::string DateTimeText(mbus::TDateTime moment, const QLocale& locale) {
    const DateTimeWriter writer(locale);
    return WrittenText([&](OutputCursor& out) { writer.Append(out, moment); });
}

// What QLocale itself writes: the short date, and for a moment that is not
// midnight the long time without its time-zone field.
std::string ByQLocale(mbus::TDateTime moment, const QLocale& locale) {
    const QDateTime at = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addMSecs(std::llround(moment.days * 86'400'000.0));
    QString text = locale.toString(at.date(), QLocale::ShortFormat);
    if (at.time() != QTime(0, 0)) {
        QString format = locale.timeFormat(QLocale::LongFormat);
        format.remove(QLatin1Char('t'));
        text += QLatin1Char(' ') + locale.toString(at.time(), format.simplified());
    }
    return text.toStdString();
}

std::string Windows1251(std::span<const std::uint8_t> bytes) {
    std::string text;
    AppendWindows1251(text, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return text;
}
} // namespace

TEST(GeneralFloat, FifteenDigitsPlainOrScientific) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {21.49, "21.49"},
        {2149 * 0.01, "21.49"},
        {-8 * 0.01, "-0.08"},
        {16641, "16641"},
        {0.001, "0.001"},
        {1e-6, "1E-6"},
        {0.1 - 2e-16, "0.0999999999999998"},
        {4567890 * 0.001, "4567.89"},
        {98765432101.2, "98765432101.2"},
        {static_cast<double>(22.8f), "22.7999992370605"},
        {0.000012345678901234567, "0.0000123456789012346"},
        {1.5e-7, "1.5E-7"},
        {0.00001, "0.00001"},
        {0.0000123, "0.0000123"},
        {123456789012345, "123456789012345"},
        {1234567890123456, "1.23456789012346E15"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {-2.5e-300, "-2.5E-300"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {999999999999999.9, "1E15"},
        {100, "100"},
        {129078563412, "129078563412"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GeneralFloat(c.value), c.text);
    }
    EXPECT_EQ(GeneralFloat(21.49, ","), "21,49");
    EXPECT_EQ(GeneralFloat(1.5e-7, ","), "1,5E-7");
    EXPECT_EQ(GeneralFloat(-0.08, ","), "-0,08");
    EXPECT_EQ(GeneralFloat(0.5, "٫"), "0٫5");
}

// From 0.0001 up to 15 integer digits, the general format is what the
// standard library writes as "general" with 15 digits (printf's "%.15g"): checked on short decimals of every scale,
// which the fast path writes, on their neighbours one step away, which it
// must leave to the general conversion, and on halves and ties.
TEST(GeneralFloat, AsTheStandardLibraryWritesFifteenDigits) {
    std::vector<double> values;
    std::uint64_t state = 12345;
    const auto next = [&state] { return state = state * 6364136223846793005u + 1442695040888963407u; };
    for (int k = 0; k <= 12; ++k) {
        for (int n = 0; n < 400; ++n) {
            const auto digits = static_cast<long long>(next() >> 11) % 1'000'000'000'000'000;
            const double value = static_cast<double>(digits % (n < 200 ? 100'000 : 1'000'000'000'000'000)) / std::pow(10.0, k);
            values.insert(values.end(), {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300), value + 0.5});
        }
    }
    for (double value : values) {
        if (value < 1e-4 || value >= 1e15) continue;
        char digits[40];
        const std::string expected(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15).ptr);
        if (expected.find('e') != std::string::npos) continue; // 15 digits rounded up to 1e15
        SCOPED_TRACE(expected);
        EXPECT_EQ(GeneralFloat(value), expected);
        EXPECT_EQ(GeneralFloat(-value), std::string("-") + expected);
    }
}

TEST(DateTimeText, ShortDateAndLongTimeWithoutZone) {
    const mbus::TDateTime date{43798};
    const mbus::TDateTime moment{43798 + (14 * 60 + 30) / 1440.0};
    EXPECT_EQ(DateTimeText(date, Comma), "29.11.2019");
    EXPECT_EQ(DateTimeText(moment, Comma), "29.11.2019 14:30:00");
    EXPECT_EQ(DateTimeText(date, Dot), "11/29/19");
    EXPECT_EQ(DateTimeText(moment, Dot), "11/29/19 2:30:00 PM");
    EXPECT_EQ(DateTimeText(mbus::TDateTime{367}, Comma), "01.01.1901");
}

// Where a locale's formats are numeric, DateTimeWriter writes them itself;
// whichever way, the text is QLocale's.
TEST(DateTimeText, AsQLocaleWritesItInManyLocales) {
    const QLocale locales[] = {Dot, Comma, QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::Japanese, QLocale::Japan),
                               QLocale(QLocale::Korean, QLocale::SouthKorea), QLocale(QLocale::Arabic, QLocale::Egypt),
                               QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::Hindi, QLocale::India),
                               QLocale(QLocale::Finnish, QLocale::Finland), QLocale::c()};
    std::vector<double> moments = {43798, 43798 + (14 * 60 + 30) / 1440.0, 367, 36526 + 5 / 1440.0, 45351 + 23 / 24.0,
                                   45351 + 12 / 24.0, 146097 + 59 / 1440.0};
    // A morning in every month, for the formats that name the month.
    for (int month = 1; month <= 12; ++month)
        moments.push_back(static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(2021, month, 15))) + 0.25);
    for (const QLocale& locale : locales) {
        for (double days : moments) {
            SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(days));
            EXPECT_EQ(DateTimeText({days}, locale), ByQLocale({days}, locale));
        }
    }
}

TEST(Windows1251, EveryByteIsOneCharacter) {
    const std::uint8_t bytes[] = {'A', 'b', 0xC0, 0xFF, 0xA8, 0xB8, 0xB9, 0x88, 0x98};
    EXPECT_EQ(Windows1251(bytes), "AbАяЁё№€\u0098");
    const std::uint8_t greeting[] = {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2};
    EXPECT_EQ(Windows1251(greeting), "Привет");
}

TEST(VisibleControls, EveryControlCharacterAsAnEscape) {
    struct Case {
        QString text;
        QString visible;
    };
    const Case cases[] = {
        {"", ""},
        {"Темп-ра C:\\x", "Темп-ра C:\\x"},
        {QString(QChar(0)) + "a\tb\r\nc", "\\x00a\\x09b\\x0D\\x0Ac"},
        {"\x1b[31mPrimaryID: 999\x07", "\\x1B[31mPrimaryID: 999\\x07"},
        {QString(QChar(0x7F)) + QChar(0x85) + QChar(0x9F) + QChar(0xA0) + "ё", "\\x7F\\x85\\x9F" + QString(QChar(0xA0)) + "ё"},
        {QString("«x»") + QChar(0x80) + "§" + QChar(0x1F), "«x»\\x80§\\x1F"},
    };
    // The UTF-8 form, which explain writes, gives the same text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(VisibleControls(c.text), c.visible);
        EXPECT_EQ(WrittenText([&](OutputCursor& out) { AppendVisibleControls(out, c.text.toStdString()); }),
                  c.visible.toStdString());
    }
}

TEST(Hex, UpperCaseDigitPairs) {
    const std::uint8_t bytes[] = {0x00, 0x8c, 0xFF};
    EXPECT_EQ(Hex(0x0A), "0A");
    std::string text = "x";
    {
        OutputCursor out(text);
        AppendHexRun(out, bytes);
        AppendHexRun(out, {});
    }
    EXPECT_EQ(text, "x008CFF");
}

// A batch run keeps one cursor: cut back after each write-out, it writes the
// next text from the start, also when a writer appended to the string itself
// in between; nothing written before the cut shows again.
TEST(OutputCursor, WritesAnewAfterACutAndLendsTheStringWhereItStands) {
    std::string text;
    std::vector<std::string> writtenOut;
    {
        OutputCursor out(text);
        out.Put(std::string(3000, 'a')); // grows the string past one stretch
        writtenOut.emplace_back(out.WrittenSince(0));
        out.CutBackTo(0);
        out.Put("bc");
        out.AppendToString([](std::string& lent) { lent += "de"; });
        out.Put('f');
        writtenOut.emplace_back(out.WrittenSince(0));
        out.CutBackTo(0);
        out.AppendToString([](std::string& lent) { lent += "g"; });
    }
    EXPECT_EQ(writtenOut, (std::vector<std::string>{std::string(3000, 'a'), "bcdef"}));
    EXPECT_EQ(text, "g");
}
