/*
 * Checks the JSON written for decoded and rejected M-Bus frames. FrameJson wraps the given records
 * in a long frame, decodes it, has AppendJsonFrame write the result and parses that text with Qt,
 * so the tests built on it work with parsed values. Rejected frames take another path:
 * AppendJsonError is called directly and its exact text compared, order of keys included. Tests
 * that pick fields by index rely on a fixed layout: fourteen fields before the records, one for
 * each part of a record, then the checksum and the stop byte.
 */
#include "FrameBuilder.h"
#include "JsonFormat.h"
#include "QtPrinting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cstring>

using namespace report;

namespace {

// Gives the parsed object, or an empty one with a recorded failure when the text is not valid
// JSON. EXPECT is used because ASSERT cannot stand in a function that returns a value.
QJsonObject FrameJson(const Bytes& records, mbus::TDescVIFNotify describe = {}, std::uint8_t c = 0x08,
                      JsonFields fields = JsonFields::Written) {
    HexDump dump;
    Bytes frame = LongFrameWith(records);
    // The checksum is a sum modulo 256, so swapping C needs only the old value taken off and the
    // new one added: 0x08 to 0x53 raises it by 0x4B. This has to come before frame[4] is
    // overwritten, as the old value is read from there.
    frame[frame.size() - 2] = static_cast<std::uint8_t>(frame[frame.size() - 2] - frame[4] + c); // the checksum
    frame[4] = c;
    // The whole frame, header and closing bytes included, has to fit in dump.FrameBytes.
    std::memcpy(dump.FrameBytes.data(), frame.data(), frame.size());
    dump.count = static_cast<int>(frame.size());
    mbus::TMbusHelper decoder;
    // The hook is put in place before the frame is decoded, and the caller's copy is moved away
    // here.
    decoder.SetLocalDescribeVIF(std::move(describe));
    decoder.AnswerFromSlave(dump.FrameBytes);
    std::string out;
    AppendJsonFrame(out, dump, decoder, {}, fields);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out;
    return document.object();
}

} // namespace

TEST(JsonFormat, EveryNumberReadsBackToTheSameDouble) {
    // Records whose multipliers and values are awkward decimals.
    const Bytes records = {
        0x04, 0x08, 0x0F, 0x27, 0x00, 0x00, // energy in J: db_mult 2.77777e-7
        0x02, 0x68, 0x39, 0x30,             // pressure: db_mult 0.986923266716
        0x04, 0x20, 0x07, 0x00, 0x00, 0x00, // on-time in seconds: mult 1/3600
        0x04, 0xFB, 0x09, 0x01, 0x00, 0x00, 0x00, // GJ: db_mult 277.7777777778
        0x02, 0x61, 0xF8, 0xFF,             // -0.08
        0x05, 0x13, 0xCD, 0xCC, 0x8C, 0x3F, // real 1.1f widened to double
        0x04, 0x48, 0xFF, 0xFF, 0xFF, 0x7F, // 2147483647 * 1e-9
    };
    // The same records are decoded a second time on their own, so the expected numbers come from
    // the decoder and not from literals.
    mbus::TMbusHelper decoder;
    decoder.AnswerFromSlave(LongFrameWith(records));
    const QJsonArray json = FrameJson(records)["records"].toArray();
    ASSERT_EQ(json.size(), decoder.Count());
    for (int k = 0; k < decoder.Count(); ++k) {
        SCOPED_TRACE(k + 1);
        const mbus::Block b = decoder.Item(k);
        const QJsonObject r = json[k].toObject();
        // These comparisons are exact on purpose: a number written with too few digits would read
        // back as a neighbouring double and fail here.
        EXPECT_EQ(r["mult"].toDouble(), b.DV.Mult);
        EXPECT_EQ(r["db_mult"].toDouble(), b.VORLA_MULT);
        // The expected value is the plain double product, rounding included. For the fifth record
        // it is -8 × 0.01, since F8 FF is -8 as a signed 16-bit number.
        EXPECT_EQ(r["scaled"].toDouble(), mbus::ValueAsDouble(b.varValue) * b.DV.Mult);
        EXPECT_EQ(r["db_value"].toDouble(), decoder.ItemVorlaValue(k));
    }
}

TEST(JsonFormat, IntegersOfEveryWidth) {
    // 8-bit values on either side of each change in the number of digits.
    for (const int b : {0x00, 0x01, 0x09, 0x0A, 0x63, 0x64, 0x7F, 0x80, 0xF6, 0xF7, 0xFF}) {
        SCOPED_TRACE(b);
        const QJsonObject r = FrameJson({0x01, 0x13, static_cast<std::uint8_t>(b)})["records"].toArray()[0].toObject();
        EXPECT_EQ(r["value"], static_cast<std::int8_t>(b)) << QJsonDocument(r).toJson().toStdString();
    }
}

// Each record's reading by the standard: its quantity, its value a number, a
// text or null, and its unit or null.
TEST(JsonFormat, StandardReadingOfEachKind) {
    struct Case {
        Bytes record;
        QString quantity;
        QJsonValue value;
        QJsonValue unit;
    };
    // Multi-byte data starts with its lowest byte: FD 08 is 0x08FD = 2301, in tenths of a volt
    // 230.1. In the date 7D 2B the low five bits of 7D give day 29 and the low four of 2B month
    // 11; the remaining bits join to 2 × 8 + 3 = 19 for the year. The reserved code gives null
    // although its data holds 1, and the last record carries its unit in the frame, stored
    // backwards.
    const Case cases[] = {
        {{0x02, 0xFD, 0x48, 0xFD, 0x08}, "напряжение", 230.1, "В"},
        {{0x02, 0x6C, 0x7D, 0x2B}, "момент времени", "2019-11-29", QJsonValue::Null},
        {{0x0D, 0xFD, 0x11, 0x02, 0x22, 0x41}, "потребитель", "A\"", QJsonValue::Null},
        {{0x02, 0xFD, 0x3B, 0x01, 0x00}, "резерв", QJsonValue::Null, QJsonValue::Null},
        {{0x02, 0x7C, 0x02, 0x22, 0x6D, 0x05, 0x00}, "единица задана текстом", 5, "m\""},
    };
    for (const Case& c : cases) {
        const QJsonObject standard = FrameJson(c.record)["records"].toArray()[0].toObject()["standard"].toObject();
        EXPECT_EQ(standard["quantity"], c.quantity) << QJsonDocument(standard).toJson().toStdString();
        EXPECT_EQ(standard["value"], c.value) << QJsonDocument(standard).toJson().toStdString();
        // An absent key reads as undefined, which differs from null in Qt, so the unit must be
        // written even when there is none.
        EXPECT_EQ(standard["unit"], c.unit) << QJsonDocument(standard).toJson().toStdString();
    }
}

// A C field other than RSP_UD still decodes, with a warning.
TEST(JsonFormat, WarningsOfTheHeader) {
    // A frame without warnings still has the key, with an empty array.
    EXPECT_EQ(FrameJson({0x02, 0x59, 0x65, 0x08})["warnings"].toArray(), QJsonArray());
    const QJsonObject sndUd = FrameJson({0x02, 0x59, 0x65, 0x08}, {}, 0x53);
    EXPECT_EQ(sndUd["records"].toArray().size(), 1);
    EXPECT_EQ(sndUd["warnings"].toArray(),
              QJsonArray({"Поле C = 53: не ответ прибора с данными (RSP_UD: 08, 18, 28, 38)"}));
    // C = 38 is one of the values the warning text lists as a proper answer, so it brings no
    // warning.
    EXPECT_EQ(FrameJson({0x02, 0x59, 0x65, 0x08}, {}, 0x38)["warnings"].toArray(), QJsonArray());
}

TEST(JsonFormat, ValuesOfEveryKind) {
    struct Case {
        Bytes record;
        QJsonValue value;
        // Null where a multiplier makes no sense, as for dates and texts.
        QJsonValue scaled;
    };
    // In the time records 1E is minute 30 and 0E hour 14; 9E is the same minute with its top bit
    // set, which marks the time as invalid and gives null. JSON has no NaN, so it goes out as a
    // string in both places. The twelve BCD digits read from the last byte back, 12 90 78 56 34
    // 12, and the scaled value is a thousandth of that. A record with no data counts as 0.
    const Case cases[] = {
        {{0x02, 0x6C, 0x7D, 0x2B}, "2019-11-29", QJsonValue::Null},
        {{0x04, 0x6D, 0x1E, 0x0E, 0x7D, 0x2B}, "2019-11-29T14:30:00", QJsonValue::Null},
        {{0x04, 0x6D, 0x9E, 0x0E, 0x7D, 0x2B}, QJsonValue::Null, QJsonValue::Null},
        {{0x0D, 0x78, 0x03, 0x0A, 0x22, 0xCF}, "П\"\n", QJsonValue::Null}, // last character first
        {{0x05, 0x13, 0x00, 0x00, 0xC0, 0x7F}, "NAN", "NAN"},
        {{0x0E, 0x13, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12}, 129078563412.0, 129078563.412},
        {{0x00, 0x13}, 0, 0},
    };
    for (const Case& c : cases) {
        const QJsonObject r = FrameJson(c.record)["records"].toArray()[0].toObject();
        EXPECT_EQ(r["value"], c.value) << QJsonDocument(r).toJson().toStdString();
        EXPECT_EQ(r["scaled"], c.scaled) << QJsonDocument(r).toJson().toStdString();
    }
}

// The decoder's own descriptions and units go out as they are; those a
// description hook sets are the caller's, and are escaped wherever they
// stand: in the record and in the meaning of its data.
TEST(JsonFormat, TextsADescriptionHookSetsAreEscaped) {
    const Bytes records = {0x04, 0x13, 0x01, 0x00, 0x00, 0x00, 0x02, 0x59, 0x65, 0x08};
    const QJsonObject frame = FrameJson(records, [](mbus::Block& b) {
        // The temperature record is left alone, so its unit shows what the decoder sets by itself.
        if (b.VIF != 0x13) return;
        b.DV.Description = std::string("a\"b\\c");
        b.DV.asUnit = std::string("л\n");
    });
    const QJsonArray described = frame["records"].toArray();
    EXPECT_EQ(described[0].toObject()["description"].toString(), u"a\"b\\c");
    EXPECT_EQ(described[0].toObject()["unit"].toString(), u"л\n");
    EXPECT_EQ(described[1].toObject()["unit"].toString(), u"гр.С");
    const QJsonArray fields = frame["fields"].toArray();
    // Fields 14 to 16 are the DIF, VIF and data of the first record and 17 to 19 those of the
    // second, so 16 and 19 are the two data fields.
    EXPECT_EQ(fields[16].toObject()["meaning"].toString(), u"значение 0.001 л\n (1 × 0.001)");
    EXPECT_EQ(fields[19].toObject()["meaning"].toString(), u"значение 21.49 гр.С (2149 × 0.01)");
}

TEST(JsonFormat, RejectedFrames) {
    std::string out;
    HexDump dump;
    dump.count = 3;
    // This is the length byte: 0x10 = 16 counted bytes plus 6 around them make the declared size
    // of 22. The start byte stays 00, which is the error the field list reports, and the list ends
    // there.
    dump.FrameBytes[1] = 0x10;
    AppendJsonError(out, "bad \"frame\"", &dump, {"d\x01r/\"a\".txt", 7}, JsonFields::Written);
    EXPECT_EQ(out, "{\"file\":\"d\\u0001r/\\\"a\\\".txt\",\"line\":7,\"bytes_read\":3,\"declared_size\":22,"
                   "\"error\":\"bad \\\"frame\\\"\","
                   "\"fields\":[{\"offset\":0,\"size\":1,\"hex\":\"00\",\"name\":\"Старт\","
                   "\"meaning\":\"стартовый байт длинного кадра: ожидалось 68, получено 00\",\"expected\":\"68\","
                   "\"found\":\"00\"}]}\n");
    // AppendJsonError adds to what the string holds, so it is emptied before each case.
    out.clear();
    // With no origin and no request for fields, the keys file, line and fields are left out, not
    // written as null.
    AppendJsonError(out, "bad", &dump, {});
    EXPECT_EQ(out, "{\"bytes_read\":3,\"declared_size\":22,\"error\":\"bad\"}\n");
    out.clear();
    AppendJsonError(out, "\"lead\\ in \x01 runs\x1F\tёж\"", nullptr);
    EXPECT_EQ(out, "{\"error\":\"\\\"lead\\\\ in \\u0001 runs\\u001F\\u0009ёж\\\"\"}\n");
    out.clear();
    AppendJsonError(out, "x", nullptr, {{}, 0});
    EXPECT_EQ(out, "{\"error\":\"x\"}\n");
    out.clear();
    AppendJsonError(out, "x", nullptr, {"a.log", 3, 0}); // a frame found at the log's first byte
    EXPECT_EQ(out, "{\"file\":\"a.log\",\"line\":3,\"byte\":0,\"error\":\"x\"}\n");
}

TEST(JsonFormat, FieldsOnlyWhenAskedFor) {
    const Bytes records = {0x02, 0x59, 0x65, 0x08};
    const QJsonObject without = FrameJson(records, {}, 0x08, JsonFields::Omitted);
    EXPECT_FALSE(without.contains("fields"));
    EXPECT_EQ(without["records"].toArray().size(), 1);
    // Fourteen fields of the header, then DIF, VIF and data, then checksum and stop byte.
    EXPECT_EQ(FrameJson(records)["fields"].toArray().size(), 14 + 3 + 2);
}

TEST(JsonFormat, FieldsCoverTheFrameInOrder) {
    // The last byte, 1F, is a special DIF with no data of its own. It becomes one field named MDH
    // and makes the extra 1 in the count below.
    const Bytes records = {0x02, 0x59, 0x65, 0x08, 0x1F};
    const Bytes frame = LongFrameWith(records);
    const QJsonArray fields = FrameJson(records)["fields"].toArray();
    ASSERT_EQ(fields.size(), 14 + 3 + 1 + 2);
    int next = 0;
    for (const QJsonValue& value : fields) {
        const QJsonObject field = value.toObject();
        // Each field must start where the one before it ended. Together with the total checked
        // after the loop, this rules out holes, overlaps and bytes left over.
        EXPECT_EQ(field["offset"].toInt(), next);
        EXPECT_FALSE(field["meaning"].toString().isEmpty());
        // The key expected belongs to a field that is wrong, so a good frame must not show it.
        EXPECT_FALSE(field.contains("expected"));
        next += field["size"].toInt();
    }
    EXPECT_EQ(next, static_cast<int>(frame.size()));
    const QJsonObject data = fields[16].toObject();
    EXPECT_EQ(data["name"].toString(), u"1: данные");
    EXPECT_EQ(data["hex"].toString(), u"65 08");
    EXPECT_EQ(data["meaning"].toString(), u"значение 21.49 гр.С (2149 × 0.01)");
    EXPECT_EQ(fields[17].toObject()["name"].toString(), u"MDH");
}

TEST(JsonFormat, PlacesOfEachPartAndOfTheMdhByte) {
    // From offset 19: DIF, DIFE, plain-text VIF with a two-byte unit, VIFE,
    // data; DIF, VIF, VIFE chain, length, data; a 0x00 byte left over.
    const QJsonObject frame = FrameJson({0x81, 0x40, 0xFC, 0x02, 0x61, 0x62, 0x74, 0x05,
                                         0x0D, 0x93, 0x80, 0x28, 0x02, 0x41, 0x42, 0x00});
    const auto places = [&](int k) {
        return QJsonDocument(frame["records"].toArray()[k].toObject()["places"].toObject()).toJson(QJsonDocument::Compact);
    };
    // The records start at 19: four start bytes, C, A and CI, then twelve header bytes. The unit's
    // place is that of its length byte, 22, with the two letters at 23 and 24. Qt sorts the keys
    // when it prints, so the order here is alphabetical and says nothing about the order written.
    EXPECT_EQ(places(0), R"({"data":26,"dif":19,"dife":[20],"length":null,"unit":22,"vif":21,"vife":[25]})");
    EXPECT_EQ(places(1), R"({"data":32,"dif":27,"dife":[],"length":31,"unit":null,"vif":28,"vife":[29,30]})");
    EXPECT_EQ(frame["records"].toArray()[1].toObject()["offset"], 27);
    // From the DIF at 27 to the last data byte at 33.
    EXPECT_EQ(frame["records"].toArray()[1].toObject()["size"], 7);
    EXPECT_EQ(frame["mdh"], "00");
    EXPECT_EQ(frame["mdh_offset"], 34);
    // Without such a byte the key is still there and holds null.
    EXPECT_EQ(FrameJson({0x01, 0x13, 0x05})["mdh_offset"], QJsonValue::Null);
}
