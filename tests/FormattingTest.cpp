#include "Formatting.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace report;

namespace {
const QLocale Dot(QLocale::English, QLocale::UnitedStates);
const QLocale Comma(QLocale::Russian, QLocale::Russia);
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
        EXPECT_EQ(GeneralFloat(c.value, Dot).toStdString(), c.text);
    }
    EXPECT_EQ(GeneralFloat(21.49, Comma), "21,49");
    EXPECT_EQ(GeneralFloat(1.5e-7, Comma), "1,5E-7");
    EXPECT_EQ(GeneralFloat(-0.08, Comma), "-0,08");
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

TEST(Windows1251, EveryByteIsOneCharacter) {
    const std::uint8_t bytes[] = {'A', 'b', 0xC0, 0xFF, 0xA8, 0xB8, 0xB9, 0x88, 0x98};
    EXPECT_EQ(Windows1251(bytes), QStringLiteral("AbАяЁё№€\u0098"));
    EXPECT_EQ(Windows1251(std::string("\xCF\xF0\xE8\xE2\xE5\xF2")), QStringLiteral("Привет"));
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(VisibleControls(c.text), c.visible);
    }
}

TEST(Hex, UpperCaseDigitPairs) {
    const std::uint8_t bytes[] = {0x00, 0x8c, 0xFF};
    EXPECT_EQ(Hex(0x0A), "0A");
    EXPECT_EQ(HexRun(bytes), "008CFF");
    EXPECT_EQ(HexRun({}), "");
}
