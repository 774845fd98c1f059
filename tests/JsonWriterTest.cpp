#include "JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

using namespace report;

TEST(JsonWriter, CommasBetweenMembersAndElementsAtEveryDepth) {
    std::string out = "before\n";
    {
        JsonWriter json(out);
        json.BeginObject();
        json.Member("a", 1);
        json.Key("list");
        json.BeginArray();
        json.Value(std::optional<int>{});
        json.BeginObject();
        json.EndObject();
        json.BeginArray();
        json.Value(HexByte{0x0C});
        json.Value(HexBytes{});
        json.EndArray();
        json.Value(true);
        json.EndArray();
        json.Member("empty", std::nullopt);
        json.Member("text", "x:");
        json.Member("b", std::optional<double>(0.5));
        json.EndObject();
    }
    EXPECT_EQ(out, "before\n{\"a\":1,\"list\":[null,{},[\"0C\",\"\"],true],\"empty\":null,\"text\":\"x:\",\"b\":0.5}");
}

TEST(JsonWriter, EscapesWhatJsonStringsCannotHold) {
    std::string out;
    JsonWriter(out).Value("\"q\" \\ \x01\x1F\t\n ёж\x7F");
    EXPECT_EQ(out, "\"\\\"q\\\" \\\\ \\u0001\\u001F\\u0009\\u000A ёж\x7F\"");
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString("[" + out + "]")).array()[0].toString(),
              QString::fromUtf8("\"q\" \\ \x01\x1F\t\n ёж\x7F"));
}

TEST(JsonWriter, GrowsForTextOfAnyLength) {
    std::string out = "x";
    {
        JsonWriter json(out);
        json.BeginArray();
        for (int k = 0; k < 300; ++k) json.Value(std::string(k, k % 2 ? '\x01' : 'a'));
        json.EndArray();
    }
    const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString(out.substr(1))).array();
    ASSERT_EQ(array.size(), 300);
    EXPECT_EQ(array[299].toString(), QString(299, QChar(1)));
    EXPECT_EQ(array[298].toString(), QString(298, u'a'));
    EXPECT_EQ(out[0], 'x');
}

TEST(JsonWriter, NumbersReadBackToTheSameDouble) {
    const double cases[] = {0.0,
                            -0.0,
                            1,
                            -1,
                            21.49,
                            -0.08,
                            0.001,
                            1e-9,
                            2.77777e-7,
                            1.0 / 3600,
                            277.7777777778,
                            0.986923266716,
                            2147483647e-9,
                            1e15,
                            -1e300,
                            5e-324,
                            std::numeric_limits<double>::max(),
                            static_cast<double>(1.1f),
                            129078563.412,
                            123456789.123456789};
    for (const double value : cases) {
        SCOPED_TRACE(value);
        std::string out;
        JsonWriter(out).Value(value);
        double back = std::nan("");
        const auto [end, error] = std::from_chars(out.data(), out.data() + out.size(), back);
        EXPECT_EQ(error, std::errc{}) << out;
        EXPECT_EQ(end, out.data() + out.size()) << out;
        EXPECT_EQ(back, value) << out;
    }
}

TEST(JsonWriter, ShortDecimalsAndSpecialValuesAsWritten) {
    const std::pair<double, const char*> cases[] = {
        {21.49, "21.49"},
        {-0.08, "-0.08"},
        {0.001, "0.001"},
        {16641, "16641"},
        {1e-9, "0.000000001"},
        {std::nan(""), "\"NAN\""},
        {std::numeric_limits<double>::infinity(), "\"INF\""},
        {-std::numeric_limits<double>::infinity(), "\"-INF\""},
    };
    for (const auto& [value, text] : cases) {
        std::string out;
        JsonWriter(out).Value(value);
        EXPECT_EQ(out, text);
    }
}

TEST(JsonWriter, IntegersOfEveryWidth) {
    std::string out;
    {
        JsonWriter json(out);
        json.BeginArray();
        json.Value(std::int8_t{-128});
        json.Value(std::uint8_t{255});
        json.Value(std::int64_t{std::numeric_limits<std::int64_t>::min()});
        json.Value(9);
        json.Value(10);
        json.EndArray();
    }
    EXPECT_EQ(out, "[-128,255,-9223372036854775808,9,10]");
}
