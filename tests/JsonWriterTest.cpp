/*
 * Checks the low-level writer that appends JSON to a string owned by the caller. JsonWriter places
 * the commas between members and elements, and JsonRun writes objects through it whose keys are
 * fixed at compile time. Text already in the string has to survive, also when the string grows.
 * The tests read the result only after the writer is destroyed, and a run ends before the writer
 * is used again. Results are compared as exact text or read back with Qt or std::from_chars.
 */
#include "JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

using namespace report;

TEST(JsonWriter, CommasBetweenMembersAndElementsAtEveryDepth) {
    std::string out = "before\n";
    {
        JsonWriter json(out);
        json.BeginObject();
        json.Member("a", 1);
        json.Key("list");
        json.BeginArray();
        // An empty optional is written as null and still counts as an element, so a comma follows
        // it.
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
        // The text ends in a colon, and the next member must still get its comma.
        json.Member("text", "x:");
        json.Member("b", std::optional<double>(0.5));
        json.EndObject();
    }
    EXPECT_EQ(out, "before\n{\"a\":1,\"list\":[null,{},[\"0C\",\"\"],true],\"empty\":null,\"text\":\"x:\",\"b\":0.5}");
}

TEST(JsonWriter, EscapesWhatJsonStringsCannotHold) {
    std::string out;
    // Only the quote, the backslash and bytes below 0x20 are escaped; 0x7F and the UTF-8 letters
    // go out as they are.
    JsonWriter(out).Value("\"q\" \\ \x01\x1F\t\n ёж\x7F");
    EXPECT_EQ(out, "\"\\\"q\\\" \\\\ \\u0001\\u001F\\u0009\\u000A ёж\x7F\"");
    // The text is wrapped in an array because fromJson expects an array or an object at the top.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString("[" + out + "]")).array()[0].toString(),
              QString::fromUtf8("\"q\" \\ \x01\x1F\t\n ёж\x7F"));
}

TEST(JsonWriter, EscapesEveryByteThatNeedsItWhereverItStands) {
    // Eight bytes are tested at once: each byte that needs an escape, at every
    // place of two words and their tail, among Cyrillic letters and ASCII.
    const std::string text = "Ёжик, x; ёж [ok] 7 abcdefgh";
    for (const char special : {'"', '\\', '\x00', '\x01', '\n', '\x1F'}) {
        // The upper bound is included so that the special byte also comes last, right before the
        // closing quote.
        for (std::size_t at = 0; at <= text.size(); ++at) {
            // Bytes of the form 10xxxxxx continue a UTF-8 letter. Inserting there would split the
            // letter, and the text could not be read back.
            if (at < text.size() && (text[at] & 0xC0) == 0x80) continue; // inside a letter
            std::string value = text;
            value.insert(at, 1, special);
            SCOPED_TRACE(testing::Message() << "byte " << int{special} << " at " << at);
            std::string out;
            JsonWriter(out).Value(value);
            const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString("[" + out + "]")).array();
            ASSERT_EQ(array.size(), 1) << out;
            // The length is passed because the value may hold a zero byte, at which a C string
            // would end.
            EXPECT_EQ(array[0].toString(), QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
        }
    }
}

TEST(JsonWriter, LeavesEveryOtherByteAsItIs) {
    std::string plain;
    // The counter is an int because an 8-bit one could never pass 0xFF and the loop would not end.
    // The bytes from 0x80 up are not valid UTF-8 in this order, so the result is compared as bytes
    // and not parsed.
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != '"' && c != '\\') plain += static_cast<char>(c);
    // Starting at 0 to 7 moves each later byte through the eight places of an eight-byte step.
    for (std::size_t start = 0; start < 8; ++start) {
        std::string out;
        JsonWriter(out).Value(std::string_view(plain).substr(start));
        EXPECT_EQ(out, '"' + plain.substr(start) + '"');
    }
}

TEST(JsonWriter, GrowsForTextOfAnyLength) {
    std::string out = "x";
    std::vector<int> lengths(300);
    std::iota(lengths.begin(), lengths.end(), 0);
    lengths.insert(lengths.end(), {341, 342, 1023, 1024, 1025, 5000});
    const std::vector<std::uint8_t> bytes(3000, 0xAB);
    {
        JsonWriter json(out);
        json.BeginArray();
        // Odd lengths are made of 0x01, which grows to six characters when escaped, so 341 bytes
        // take 2046 plus two quotes. Even lengths are plain letters that keep their size. Room
        // reckoned from the length of the input alone would be too small for the odd ones.
        for (int k : lengths) json.Value(std::string(static_cast<std::size_t>(k), k % 2 ? '\x01' : 'a'));
        json.Value(HexBytes{bytes});
        json.EndArray();
    }
    // The leading x is not JSON, so it is cut off before parsing.
    const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString(out.substr(1))).array();
    ASSERT_EQ(array.size(), static_cast<qsizetype>(lengths.size() + 1));
    for (std::size_t k = 0; k < lengths.size(); ++k)
        EXPECT_EQ(array[static_cast<qsizetype>(k)].toString(), QString(lengths[k], lengths[k] % 2 ? QChar(1) : QChar(u'a')));
    // 3000 bytes give 6000 digits; replacing each pair AA by AB builds the expected text.
    EXPECT_EQ(array.last().toString(), QString(6000, u'A').replace(QStringLiteral("AA"), QStringLiteral("AB")));
    EXPECT_EQ(out[0], 'x');
}

TEST(JsonWriter, HexOfAnyLengthWithOrWithoutASeparator) {
    for (const std::size_t size : {0u, 1u, 2u, 680u, 681u, 682u, 683u, 2000u}) {
        // A zero character means no separator.
        for (const char separator : {'\0', ' '}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, separator " << int{separator});
            const std::vector<std::uint8_t> bytes(size, 0x5A);
            std::string out;
            {
                JsonWriter json(out);
                json.BeginArray();
                json.Value(1);
                json.Value(HexBytes{bytes, separator});
                json.EndArray();
            }
            std::string expected = "[1,\"";
            // The separator stands only between bytes: two bytes with a space give 5A 5A, with
            // nothing before the first or after the last. 683 bytes then take 683 × 3 - 1 = 2048
            // characters.
            for (std::size_t k = 0; k < size; ++k) expected += (k > 0 && separator ? std::string(1, separator) : "") + "5A";
            EXPECT_EQ(out, expected + "\"]");
        }
    }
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
        // NaN equals nothing, so a failed read cannot pass the last comparison by chance.
        double back = std::nan("");
        const auto [end, error] = std::from_chars(out.data(), out.data() + out.size(), back);
        EXPECT_EQ(error, std::errc{}) << out;
        // The number must use up the whole text; otherwise from_chars could stop early at a value
        // that happens to match.
        EXPECT_EQ(end, out.data() + out.size()) << out;
        EXPECT_EQ(back, value) << out;
    }
}

TEST(JsonWriter, ShortDecimalsAndSpecialValuesAsWritten) {
    // Pairs on either side of each change of form: 1e-9 is written out in full and 1e-10 with an
    // exponent, fifteen nines in full and 1e15 with an exponent. NaN and the infinities have no
    // JSON number, so they become quoted strings.
    const std::pair<double, const char*> cases[] = {
        {21.49, "21.49"},
        {-0.08, "-0.08"},
        {0.001, "0.001"},
        {16641, "16641"},
        {1e-9, "0.000000001"},
        {1e-10, "1e-10"},
        {999, "999"},
        {999.5, "999.5"},
        {-1234, "-1234"},
        {123456.789, "123456.789"},
        {999999999999999, "999999999999999"},
        {1e15, "1e+15"},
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
        // The one-byte types must come out as numbers, not as characters.
        json.Value(std::int8_t{-128});
        json.Value(std::uint8_t{255});
        // The smallest 64-bit value has no positive counterpart in its own type, so its digits
        // cannot be had by simply negating it.
        json.Value(std::int64_t{std::numeric_limits<std::int64_t>::min()});
        json.Value(9);
        json.Value(10);
        json.Value(999);
        json.Value(1000);
        json.Value(-1);
        json.Value(std::uint32_t{4294967295});
        json.Value(std::int64_t{std::numeric_limits<std::int64_t>::max()});
        json.EndArray();
    }
    EXPECT_EQ(out, "[-128,255,-9223372036854775808,9,10,999,1000,-1,4294967295,9223372036854775807]");
}

// A run writes one value of its container, after a comma when one came
// before; its members carry their own commas, the first one none. Members
// one at a time and a group of them at once write the same.
TEST(JsonWriter, RunsWriteObjectsOfAFixedShape) {
    // The flag says that the text needs no escaping, so it may be true only for texts such as ab.
    // The quote has it false and comes out escaped.
    const MaybePlainText texts[] = {{"ab", true}, {"\"", false}};
    for (const bool grouped : {false, true}) {
        std::string out;
        {
            JsonWriter json(out);
            json.BeginArray();
            for (int k = 0; k < 2; ++k) {
                // The run lives for one round, so it has ended before the next one starts or the
                // writer goes on with true.
                JsonRun run(json);
                if (grouped) {
                    // JsonOpening brings the brace and the first key, and JsonClose the final
                    // brace. The Written text goes in unchanged, so it must be valid JSON already.
                    run.Members(JsonOpening<"n">(k), JsonMember<"hex">(HexBytes{{}, ' '}),
                                JsonMember<"list">(json_text::Written{"[null]"}), JsonMember<"text">(texts[k]),
                                JsonClose);
                    continue;
                }
                // Put adds a bare character and Value no comma, so inside the brackets the caller
                // has to keep the JSON well formed.
                run.Open<"n">(k).Member<"hex">(HexBytes{{}, ' '}).Key<"list">().Put('[').Value(std::nullopt).Put(']');
                run.Member<"text">(texts[k]).Close();
            }
            json.Value(true);
            json.EndArray();
        }
        EXPECT_EQ(out, "[{\"n\":0,\"hex\":\"\",\"list\":[null],\"text\":\"ab\"},"
                       "{\"n\":1,\"hex\":\"\",\"list\":[null],\"text\":\"\\\"\"},true]");
    }
}

// The room a run asks for is made wherever the run stands, also in the
// middle of an object whose members add up to more than the writer's stretch,
// one member at a time or a group at once.
TEST(JsonWriter, RunsGrowTheTextMidway) {
    const std::string longText(700, 'a');
    const std::vector<std::uint8_t> bytes(300, 0xAB);
    std::string out;
    {
        JsonWriter json(out);
        JsonRun run(json);
        run.Open<"first">(PlainText{longText});
        for (int k = 0; k < 20; ++k) {
            // Even rounds write one member at a time and odd ones a group, so both ways have to
            // make room in the same object.
            if (k % 2 == 0) run.Member<"text">(longText).Member<"hex">(HexBytes{bytes, ' '}).Member<"n">(k);
            else run.Members(JsonMember<"text">(longText), JsonMember<"hex">(HexBytes{bytes, ' '}), JsonMember<"n">(k));
        }
        run.Close();
    }
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    EXPECT_EQ(object["first"].toString().size(), 700);
    // The keys repeat and Qt keeps the last of each, so only the final round is seen here. The
    // length below accounts for the earlier ones.
    EXPECT_EQ(object["n"].toInt(), 19);
    EXPECT_EQ(object["hex"].toString().size(), 3 * 300 - 1);
    // {"first":"a…", then 20 times ,"text":"a…","hex":"AB …","n":k, then }
    EXPECT_EQ(out.size(), 1 + 8 + 702 + 20 * (8 + 702 + 7 + 901 + 5) + 10 * 1 + 10 * 2 + 1);
}

// A run may go on with an object the writer began, after its members or as its first.
TEST(JsonWriter, RunsGoOnWithAnObjectTheWriterBegan) {
    for (const bool memberBefore : {false, true}) {
        std::string out;
        {
            JsonWriter json(out);
            json.BeginObject();
            if (memberBefore) json.Member("a", 1);
            {
                JsonRun run(json);
                // First adds a comma only when the object already has a member, and it opens no
                // brace. The run is not closed either, since the brace belongs to the writer's
                // EndObject.
                run.First<"b">(2).Member<"c">(3);
            }
            // The writer must see that the run has added members and put a comma before d.
            json.Member("d", 4);
            json.EndObject();
        }
        EXPECT_EQ(out, memberBefore ? "{\"a\":1,\"b\":2,\"c\":3,\"d\":4}" : "{\"b\":2,\"c\":3,\"d\":4}");
    }
}
