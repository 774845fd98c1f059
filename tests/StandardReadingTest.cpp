// The reading by EN 13757-3 of every primary VIF, every VIFE after 0xFD and
// 0xFB, and every combinable VIFE. The expectations are the standard's
// tables written out here range by range, apart from the decoder's tables.

#include "Decoded.h"

#include <zorvik/StandardReading.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

using namespace mbus;
using Kind = StandardReading::Kind;

namespace {

// Codes first..last share a quantity. With a power of ten, code k has the
// exponent firstExponent + (k - first); time codes name their unit by k - first.
struct Range {
    // Both ends belong to the range. Codes are written without the extension bit, so they must
    // stay within 0x00..0x7F, the size of the array ExpectTable marks them in.
    std::uint8_t first;
    std::uint8_t last;
    std::string quantity;
    // Read when powerOfTen is set; otherwise ExpectTable expects the raw number, as if the
    // exponent were 0.
    int firstExponent = 0;
    bool powerOfTen = false;
    // Empty means the reading must have an empty unit. A list of several must have one entry for
    // each code from first to last, because ExpectTable indexes it by the distance from first.
    std::vector<std::string> units{}; // one for the range, or one per code
    // For a kind other than Number, ExpectTable compares the quantity and the kind and then moves
    // on, so the exponent and the units of such a range are not looked at.
    Kind kind = Kind::Number;
};

// One unit for the range while the exponent rises by one with each code. The volume range
// 0x10..0x17 starts at -6, so 0x13 stands for 10^-6+3 = 10^-3 m³.
Range Powers(std::uint8_t first, std::uint8_t last, std::string quantity, int exponent, std::string unit) {
    return {first, last, std::move(quantity), exponent, true, {std::move(unit)}};
}
// One code whose number is expected unscaled. Left without units, it demands that the reading's
// unit be empty.
Range Plain(std::uint8_t code, std::string quantity, std::vector<std::string> units = {}) {
    return {code, code, std::move(quantity), 0, false, std::move(units)};
}
// The number stays unscaled and the unit changes from code to code: in 0x20..0x23 with
// SecondsToDays, code 0x22 is at distance 2 and so must be read in "ч".
Range PlainRange(std::uint8_t first, std::uint8_t last, std::string quantity, std::vector<std::string> units) {
    return {first, last, std::move(quantity), 0, false, std::move(units)};
}
// Reserved codes are still read, with the quantity "резерв", but they must yield no value even
// though the record carries data.
Range Reserved(std::uint8_t first, std::uint8_t last) { return {first, last, "резерв", 0, false, {}, Kind::None}; }

// The order is that of the codes, so it can't be rearranged. Both lists must also stay above the
// tables: objects at namespace scope in one file are initialised in the order of their
// definitions, and the tables copy these strings while they are built.
const std::vector<std::string> SecondsToDays = {"с", "мин", "ч", "сут"};
// Used where a range starts at hours: code 0x6A is at distance 2 from 0x68 and must give "мес".
const std::vector<std::string> HoursToYears = {"ч", "сут", "мес", "год"};

// The code is the VIF itself here. The expected kinds of 0x6C and 0x6D depend on the bytes of
// RawData, so a change of that data changes these two entries as well.
const std::vector<Range> PrimaryVifs = {
    Powers(0x00, 0x07, "энергия", -3, "Вт·ч"),
    Powers(0x08, 0x0F, "энергия", 0, "Дж"),
    Powers(0x10, 0x17, "объём", -6, "м³"),
    Powers(0x18, 0x1F, "масса", -3, "кг"),
    PlainRange(0x20, 0x23, "время включения", SecondsToDays),
    PlainRange(0x24, 0x27, "время работы", SecondsToDays),
    Powers(0x28, 0x2F, "мощность", -3, "Вт"),
    Powers(0x30, 0x37, "мощность", 0, "Дж/ч"),
    Powers(0x38, 0x3F, "объёмный расход", -6, "м³/ч"),
    Powers(0x40, 0x47, "объёмный расход", -7, "м³/мин"),
    Powers(0x48, 0x4F, "объёмный расход", -9, "м³/с"),
    Powers(0x50, 0x57, "массовый расход", -3, "кг/ч"),
    Powers(0x58, 0x5B, "температура подачи", -3, "°C"),
    Powers(0x5C, 0x5F, "температура обратки", -3, "°C"),
    Powers(0x60, 0x63, "разность температур", -3, "К"),
    Powers(0x64, 0x67, "внешняя температура", -3, "°C"),
    Powers(0x68, 0x6B, "давление", -3, "бар"),
    {0x6C, 0x6C, "момент времени", 0, false, {}, Kind::Moment}, // 16.07.2016
    {0x6D, 0x6D, "момент времени", 0, false, {}, Kind::None},   // day 0: not a date
    Plain(0x6E, "единицы распределителя тепла (H.C.A.)"),
    Reserved(0x6F, 0x6F),
    PlainRange(0x70, 0x73, "период усреднения", SecondsToDays),
    PlainRange(0x74, 0x77, "давность значения", SecondsToDays),
    Plain(0x78, "заводской номер"),
    Plain(0x79, "(расширенная) идентификация"),
    Plain(0x7A, "адрес на шине"),
    Reserved(0x7B, 0x7B), // 0xFB only with the extension bit
    Plain(0x7C, "единица задана текстом", {"m3"}),
    Reserved(0x7D, 0x7D), // 0xFD only with the extension bit
    Plain(0x7E, "любой VIF (выбор для считывания)"),
    {0x7F, 0x7F, "по назначению производителя", 0, false, {}, Kind::Bytes},
};

// ExpectTable puts 0xFD before each of these codes. Ranges that look alike are split where the
// units stop following one list: 0x24..0x27 take SecondsToDays, while months and years at 0x28 and
// 0x29 are entries of their own, and the tariff duration 0x31..0x33 starts at minutes.
const std::vector<Range> VifesAfterFD = {
    Powers(0x00, 0x03, "кредит", -3, "местной валюты"),
    Powers(0x04, 0x07, "дебет", -3, "местной валюты"),
    Plain(0x08, "номер доступа (счётчик передач)"),
    Plain(0x09, "среда (как в заголовке)"),
    Plain(0x0A, "производитель (как в заголовке)"),
    Plain(0x0B, "идентификатор набора параметров"),
    Plain(0x0C, "модель / версия"),
    Plain(0x0D, "версия аппаратуры"),
    Plain(0x0E, "версия встроенного ПО"),
    Plain(0x0F, "версия программного обеспечения"),
    Plain(0x10, "место установки у потребителя"),
    Plain(0x11, "потребитель"),
    Plain(0x12, "код доступа пользователя"),
    Plain(0x13, "код доступа оператора"),
    Plain(0x14, "код доступа системного оператора"),
    Plain(0x15, "код доступа разработчика"),
    Plain(0x16, "пароль"),
    Plain(0x17, "флаги ошибок (двоичные)"),
    Plain(0x18, "маска ошибок"),
    Reserved(0x19, 0x19),
    Plain(0x1A, "цифровой выход (двоичный)"),
    Plain(0x1B, "цифровой вход (двоичный)"),
    Plain(0x1C, "скорость обмена", {"бод"}),
    Plain(0x1D, "задержка ответа, битовые интервалы"),
    Plain(0x1E, "повтор"),
    Reserved(0x1F, 0x1F),
    Plain(0x20, "первый номер хранения циклического архива"),
    Plain(0x21, "последний номер хранения циклического архива"),
    Plain(0x22, "размер блока хранения"),
    Reserved(0x23, 0x23),
    PlainRange(0x24, 0x27, "интервал хранения", SecondsToDays),
    Plain(0x28, "интервал хранения", {"мес"}),
    Plain(0x29, "интервал хранения", {"год"}),
    Reserved(0x2A, 0x2B),
    PlainRange(0x2C, 0x2F, "время с последнего считывания", SecondsToDays),
    Plain(0x30, "начало тарифа (дата и время)"),
    PlainRange(0x31, 0x33, "длительность тарифа", {"мин", "ч", "сут"}),
    PlainRange(0x34, 0x37, "период тарифа", SecondsToDays),
    Plain(0x38, "период тарифа", {"мес"}),
    Plain(0x39, "период тарифа", {"год"}),
    Plain(0x3A, "безразмерная величина (без VIF)"),
    Reserved(0x3B, 0x3F),
    Powers(0x40, 0x4F, "напряжение", -9, "В"),
    Powers(0x50, 0x5F, "ток", -12, "А"),
    Plain(0x60, "счётчик сбросов"),
    Plain(0x61, "счётчик накоплений"),
    Plain(0x62, "управляющий сигнал"),
    Plain(0x63, "день недели"),
    Plain(0x64, "номер недели"),
    Plain(0x65, "момент смены суток"),
    Plain(0x66, "состояние активации параметров"),
    Plain(0x67, "особые сведения поставщика"),
    PlainRange(0x68, 0x6B, "время с последнего накопления", HoursToYears),
    PlainRange(0x6C, 0x6F, "время работы от батареи", HoursToYears),
    Plain(0x70, "дата и время замены батареи"),
    Reserved(0x71, 0x7F),
};

// ExpectTable puts 0xFB before these codes. The gallon and cubic foot codes stand one by one
// because the wording of the unit changes with the factor: 10000 is read as 1000 "галлона США" at
// 0x22, where the exponent is -1, and as 10000 "галлон США" at 0x23, where it is 0.
const std::vector<Range> VifesAfterFB = {
    Powers(0x00, 0x01, "энергия", -1, "МВт·ч"),
    Reserved(0x02, 0x07),
    Powers(0x08, 0x09, "энергия", -1, "ГДж"),
    Reserved(0x0A, 0x0F),
    Powers(0x10, 0x11, "объём", 2, "м³"),
    Reserved(0x12, 0x17),
    Powers(0x18, 0x19, "масса", 2, "т"),
    Reserved(0x1A, 0x20),
    {0x21, 0x21, "объём", -1, true, {"куб. фута"}},
    {0x22, 0x22, "объём", -1, true, {"галлона США"}},
    {0x23, 0x23, "объём", 0, true, {"галлон США"}},
    {0x24, 0x24, "объёмный расход", -3, true, {"галлона США/мин"}},
    {0x25, 0x25, "объёмный расход", 0, true, {"галлон США/мин"}},
    {0x26, 0x26, "объёмный расход", 0, true, {"галлон США/ч"}},
    Reserved(0x27, 0x27),
    Powers(0x28, 0x29, "мощность", -1, "МВт"),
    Reserved(0x2A, 0x2F),
    Powers(0x30, 0x31, "мощность", -1, "ГДж/ч"),
    Reserved(0x32, 0x57),
    Powers(0x58, 0x5B, "температура подачи", -3, "°F"),
    Powers(0x5C, 0x5F, "температура обратки", -3, "°F"),
    Powers(0x60, 0x63, "разность температур", -3, "°F"),
    Powers(0x64, 0x67, "внешняя температура", -3, "°F"),
    Reserved(0x68, 0x6F),
    Powers(0x70, 0x73, "граница холодной/тёплой температуры", -3, "°F"),
    Powers(0x74, 0x77, "граница холодной/тёплой температуры", -3, "°C"),
    Powers(0x78, 0x7F, "накопленное число превышений максимальной мощности", -3, "Вт"),
};

// value × 10^exponent, the power made of exact tens (std::pow is off by
// several units in the last place on some C libraries).
double Scaled(double value, int exponent) {
    // Powers of ten up to 10^22 are exact in a double, and the exponents of the tables stay far
    // below that, so the product built here has no rounding error.
    double power = 1;
    for (int k = 0; k < std::abs(exponent); ++k) power *= 10;
    // A negative exponent divides by the exact power instead of multiplying by a fraction such as
    // 0.001, which has no exact binary form. The result is thus rounded once: Scaled(10000, -3) is
    // 10000 / 1000 = 10.
    return exponent < 0 ? value / power : value * power;
}

// The data of every record below: 10000 as a 32-bit integer.
constexpr double Raw = 10000;
// The low byte comes first: 0x10 + 0x27 × 256 = 16 + 9984 = 10000. It must agree with Raw, from
// which the expected numbers are computed.
const Bytes RawData = {0x10, 0x27, 0x00, 0x00};

// The record comes by value because the data is appended to it. The caller gives the DIF and the
// VIF bytes, with a DIF of 0x04 so that the four bytes added here are its whole data.
TMbusHelper DecodedWithRawData(Bytes record) {
    record.insert(record.end(), RawData.begin(), RawData.end());
    return Decoded(record);
}

// The reading's texts may lie in the record (a plain-text unit): the decoder must outlive it.
StandardReading ReadingOf(const TMbusHelper& decoder) {
    // A GoogleTest ASSERT returns without a value and so can't be used in a function that has a
    // result. A wrong count is recorded as a failure, and the first block is read after it.
    EXPECT_EQ(decoder.Count(), 1);
    return ReadByStandard(decoder.Blocks()[0]);
}

// Checks every code 0x00..0x7F of a table, each of which one range must name.
void ExpectTable(const std::vector<Range>& ranges, const std::vector<std::uint8_t>& before) {
    // One mark per code, set as the ranges are walked and checked at the end. It finds gaps in the
    // table; a code named twice would be tested against both of its ranges.
    std::array<bool, 0x80> named{};
    for (const Range& range : ranges) {
        for (unsigned code = range.first; code <= range.last; ++code) {
            SCOPED_TRACE("code " + std::to_string(code));
            named[code] = true;
            // DIF 0x04 announces a 32-bit integer and has no extension bit, so the VIF follows at
            // once. For code 0x17 after 0xFD the whole record is 04 FD 17 10 27 00 00.
            Bytes record = {0x04};
            record.insert(record.end(), before.begin(), before.end());
            record.push_back(static_cast<std::uint8_t>(code));
            // The primary VIF 0x7C is followed by a length and the unit's text, last character
            // first, so '3', 'm' must be read as "m3". Without these bytes the start of the data
            // would be taken for the text. After 0xFD or 0xFB the same code has no such text,
            // hence the test for an empty prefix.
            if (before.empty() && code == 0x7C) record.insert(record.end(), {0x02, '3', 'm'});
            const TMbusHelper decoder = DecodedWithRawData(record);
            const StandardReading reading = ReadingOf(decoder);
            EXPECT_EQ(reading.quantity, range.quantity);
            const std::size_t k = code - range.first;
            // A single unit serves the whole range and is found at index 0, whatever the code; a
            // longer list is indexed by k.
            const std::string unit = range.units.empty() ? "" : range.units[range.units.size() == 1 ? 0 : k];
            EXPECT_EQ(reading.kind, range.kind);
            if (range.kind != Kind::Number) continue;
            EXPECT_EQ(reading.unit, unit);
            // Code 0x2B in the power range 0x28..0x2F has k = 3, so its exponent is -3 + 3 = 0 and
            // 10000 W is expected.
            const int exponent = range.powerOfTen ? range.firstExponent + static_cast<int>(k) : 0;
            EXPECT_DOUBLE_EQ(reading.number, Scaled(Raw, exponent));
        }
    }
    // A code that no range names would otherwise go untested without a sign, so even the reserved
    // codes have to be listed.
    for (std::size_t code = 0; code < named.size(); ++code)
        EXPECT_TRUE(named[code]) << "code " << code;
}

} // namespace

// With nothing before it, the code becomes the VIF, and 0x7C gets its text unit.
TEST(StandardReading, EveryPrimaryVif) { ExpectTable(PrimaryVifs, {}); }
// 0xFD is 0x7D with the extension bit, which says that another byte, the code under test, follows.
TEST(StandardReading, EveryVifeAfterFD) { ExpectTable(VifesAfterFD, {0xFD}); }
TEST(StandardReading, EveryVifeAfterFB) { ExpectTable(VifesAfterFB, {0xFB}); }

// Volume 10^-3 m³ (VIF 93) and one combinable VIFE: only the corrections
// change the value: a factor 10^(n-6), an offset 10^(n-3) of the VIF's unit, 10^3.
TEST(StandardReading, EveryCombinableVife) {
    // VIF 0x93 is 0x13 with the extension bit, so the volume without a correction is 10000 × 10^-3
    // = 10 m³.
    const double volume = Raw / 1000;
    for (unsigned vife = 0; vife < 0x80; ++vife) {
        SCOPED_TRACE("VIFE " + std::to_string(vife));
        const TMbusHelper decoder = DecodedWithRawData({0x04, 0x93, static_cast<std::uint8_t>(vife)});
        const StandardReading reading = ReadingOf(decoder);
        EXPECT_EQ(reading.quantity, "объём");
        EXPECT_EQ(reading.unit, "м³");
        // Outside the codes handled below, a VIFE must leave the number as it is. The quantity and
        // the unit are expected unchanged for all 128 codes.
        double expected = volume;
        // VIFE 0x74 has n = 4 and the factor 10^-2, which turns 10 m³ into 0.1 m³.
        if (vife >= 0x70 && vife <= 0x77) expected = Scaled(volume, static_cast<int>(vife & 7) - 6);
        // The offset counts in the VIF's unit of 10^-3 m³, so it is divided by 1000 to reach m³.
        // VIFE 0x7A has n = 2: 10^-1 of that unit, and 10 becomes 10.0001 m³.
        if (vife >= 0x78 && vife <= 0x7B) expected = volume + Scaled(1, static_cast<int>(vife & 3) - 3) / 1000;
        if (vife == 0x7D) expected = volume * 1000;
        EXPECT_DOUBLE_EQ(reading.number, expected);
    }
}

// What real meters send: the voltage of an electricity meter, a humidity
// with its correction factor, texts, raw bytes, dates and records without data.
TEST(StandardReading, RealRecords) {
    // The number is compared for Kind::Number, while the text and the unit are compared for every
    // kind and so must be given as empty where none is expected.
    struct Case {
        const char* what;
        Bytes record;
        Kind kind;
        double number;
        std::string text;
        std::string unit;
    };
    // The voltage shows the path of a value: FD 08 is 0x08FD = 2301, and code 0x48 after 0xFD has
    // the exponent -9 + 8 = -1, giving 230.1 V. In the negative difference, 18 F0 is BCD with F in
    // the top digit as the minus sign: -18 × 10^-2 = -0.18 K.
    const Case cases[] = {
        {"voltage 10^-1 V", {0x02, 0xFD, 0x48, 0xFD, 0x08}, Kind::Number, 230.1, "", "В"},
        {"current 10^-3 A", {0x02, 0xFD, 0xD9, 0x3A, 0xE8, 0x03}, Kind::Number, 1, "", "А"},
        {"humidity with a factor 10^-2", {0x02, 0xFD, 0xBA, 0x74, 0x22, 0x15}, Kind::Number, 54.1, "", ""},
        {"on-time in seconds stays in seconds", {0x02, 0x20, 0x10, 0x0E}, Kind::Number, 3600, "", "с"},
        {"a negative temperature difference", {0x0A, 0x61, 0x18, 0xF0}, Kind::Number, -0.18, "", "К"},
        {"a text", {0x0D, 0xFD, 0x11, 0x03, 0x43, 0x42, 0x41}, Kind::Text, 0, "ABC", ""},
        {"raw bytes", {0x0D, 0xFD, 0x11, 0xF2, 0x01, 0xAB}, Kind::Bytes, 0, "", ""},
        {"the manufacturer's data", {0x02, 0x7F, 0x01, 0xAB}, Kind::Bytes, 0, "", ""},
        {"no data", {0x00, 0x13}, Kind::None, 0, "", ""},
        {"an invalid date", {0x02, 0x6C, 0x00, 0x00}, Kind::None, 0, "", ""},
        {"a reserved code", {0x02, 0xFD, 0x3B, 0x01, 0x00}, Kind::None, 0, "", ""},
        {"a plain-text unit in reading order", {0x02, 0x7C, 0x02, 0x33, 0x6D, 0x05, 0x00}, Kind::Number, 5, "", "m3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TMbusHelper decoder = Decoded(c.record);
        // The first block is read next, so a record that was not decoded to exactly one block must
        // end the test here.
        ASSERT_EQ(decoder.Count(), 1);
        const StandardReading reading = ReadByStandard(decoder.Blocks()[0]);
        EXPECT_EQ(reading.kind, c.kind);
        if (c.kind == Kind::Number) { // exactly the double nearest the decimal
            // EXPECT_DOUBLE_EQ, used for the tables, would let a difference of four units in the
            // last place pass.
            EXPECT_EQ(reading.number, c.number);
        }
        EXPECT_EQ(reading.text, c.text);
        if (c.kind == Kind::Bytes) {
            // Both cases of this kind send the data 01 AB, so the expected bytes stand here and
            // not in Case; another case of raw bytes has to send the same two. The parentheses
            // keep the macro from splitting its argument at the comma.
            EXPECT_EQ(Bytes(reading.bytes.begin(), reading.bytes.end()), (Bytes{0x01, 0xAB}));
        }
        EXPECT_EQ(reading.unit, c.unit);
    }
}

// An offset is in the VIF's unit, whatever factor another VIFE gives:
// 10000 × 10^-3 m³ × 10^-2, plus 10^-1 × 10^-3 m³.
TEST(StandardReading, AnOffsetIsInTheVifsUnit) {
    // VIF 0x93 is followed by 0xF4, which is the factor code 0x74 with the extension bit, and by
    // the offset code 0x7A, which ends the chain.
    const TMbusHelper decoder = DecodedWithRawData({0x04, 0x93, 0xF4, 0x7A});
    const StandardReading reading = ReadingOf(decoder);
    // Were the factor applied to the offset too, the result would be 0.1 + 0.000001.
    EXPECT_DOUBLE_EQ(reading.number, 0.1 + 0.0001);
    EXPECT_EQ(reading.unit, "м³");
}
